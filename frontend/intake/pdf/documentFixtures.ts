/**
 * PDF documents made for the reader's tests: lines set in a column, read through `parsePdf` with
 * the library parsing in-process, its console quiet.
 */
import { beforeAll, vi } from 'vitest';
import '../fixtures/pdfWorkerInProcess';
import { fileOf } from '../fixtures/nodeFiles';
import { buildPdf, type PdfOptions, type PdfPage, type PdfText } from '../fixtures/pdfWriter';
import { parsePdf } from './index';

export const STYLE_WARNING = 'PDF 无样式信息，章节按标题形态识别，可能需要人工确认';

export type Line = string | { text: string; size?: number; bold?: boolean; x?: number };

/**
 * One piece per line, top down from y 800, 14 units apart; blank lines leave a paragraph gap.
 * A line given as a record can be set larger, bold or indented.
 */
export function column(lines: Line[], x = 50, top = 800): PdfText[] {
  return lines.flatMap((line, i) => {
    const l = typeof line === 'string' ? { text: line } : line;
    return l.text ? [{ x: l.x ?? x, y: top - i * 14, text: l.text, size: l.size, bold: l.bold }] : [];
  });
}
/** A heading line, set at 14 units. */
export const h = (text: string) => ({ text, size: 14 });

export const read = (pages: PdfPage[], name = 'paper.pdf', options: PdfOptions = {}) =>
  parsePdf(fileOf(name, buildPdf(pages, options)));
export const texts = (result: { paragraphs: { text: string }[] }) => result.paragraphs.map((p) => p.text);

/** Twenty lines of body text, enough for the text-layer check. */
export const filler = Array.from(
  { length: 20 },
  (_, i) => `正文第 ${i + 1} 行，论述研究的背景与问题以及本文采用的方法`,
);
export const englishFiller = Array.from(
  { length: 20 },
  (_, i) => `Line ${i + 1} of the body sets out the question and the method`,
);

// Registered in every test file that imports these fixtures.
beforeAll(() => {
  // The PDF library reports fonts it cannot load through the console; the fixtures embed none.
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
