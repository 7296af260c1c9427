import { describe, expect, it, vi } from 'vitest';
import './fixtures/pdfWorkerInProcess';
import { docxBytes, para } from './fixtures/docxWriter';
import { fileOf } from './fixtures/nodeFiles';
import { buildPdf } from './fixtures/pdfWriter';
import { parseManuscript } from './manuscript';

const PDF_STYLE_WARNING = 'PDF 无样式信息，章节按标题形态识别，可能需要人工确认';
const outcome = (promise: Promise<{ warnings: string[] }>) =>
  promise.then(
    (result) => (result.warnings.includes(PDF_STYLE_WARNING) ? 'PDF reader' : '.docx reader'),
    (error: Error) => error.message,
  );

describe('parseManuscript picks the reader by extension', () => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  const lines = Array.from({ length: 20 }, (_, i) => ({ x: 50, y: 800 - i * 14, text: `第${i + 1}行正文` }));

  // The PDF case runs the library's worker in this process, which a loaded machine slows down.
  it.each<[string, string, () => Promise<Uint8Array> | Uint8Array]>([
    ['Thesis.DOCX', '.docx reader', () => docxBytes(para('第一章 绪论'))],
    ['thesis.docx', '.docx reader', () => docxBytes(para('第一章 绪论'))],
    ['Thesis.DOC', '这是旧版 .doc 格式，请用 Word 另存为 .docx 后再上传', () => new Uint8Array(8)],
    ['PAPER.PDF', 'PDF reader', () => buildPdf([{ texts: lines }])],
    ['notes.txt', '只支持 .docx 与 .pdf（.doc 请先另存为 .docx）', () => new Uint8Array(8)],
    ['thesis.docx.zip', '只支持 .docx 与 .pdf（.doc 请先另存为 .docx）', () => docxBytes(para('正文'))],
    ['pdf', '只支持 .docx 与 .pdf（.doc 请先另存为 .docx）', () => new Uint8Array(8)],
  ])(
    '%s → %s',
    async (name, expected, bytes) => {
      expect(await outcome(parseManuscript(fileOf(name, await bytes())))).toBe(expected);
    },
    30_000,
  );
});
