/**
 * The manuscript record from the walked body: the paragraph list with each paragraph's chapter,
 * table rows folded, the counts of words, chapters, sections and references, and the warnings.
 */
import type { ManuscriptParagraph, ParsedManuscript } from '../manuscriptRecord';
import { countReferences, type ReferenceBlock } from '../references';
import { FRONT_MATTER, isCountedHanzi } from '../vocabulary';
import type { Body } from './body';
import { countsAsChapter } from './headings';
import { DEEPEST_HEADING, isHeading, type DocxParagraph } from './paragraph';

/** A chapter is named by its heading cut to this many characters. */
const CHAPTER_NAME_LENGTH = 40;
/** An English word goes on across one of these between letters: "don't", "peer-reviewed". */
const APOSTROPHE = 0x27;
const HYPHEN = 0x2d;

/** What the record says of the body: everything but the file's name, the title and the time taken. */
export function readRecord(body: Body): Omit<ParsedManuscript, 'fileName' | 'title' | 'parsedMs'> {
  const { paragraphs, blocks } = buildParagraphs(body.paragraphs);
  const headings = body.paragraphs.filter(isHeading);
  const references = countReferences(blocks);

  const warnings: string[] = [];
  if (headings.length === 0) warnings.push('未识别到章节标题（可能未使用标题样式），将按段落切分');
  if (!references.found) warnings.push('未找到「参考文献」段落，文献核验将跳过');
  if (body.figures === 0) warnings.push('未检测到图表（若为截图粘贴，规范检查可能不完整）');

  return {
    words: body.paragraphs.reduce((sum, p) => sum + countWords(p.text), 0),
    chapterCount: headings.filter(countsAsChapter).length,
    sectionCount: headings.filter((p) => p.level === 2).length,
    refCount: references.count,
    paragraphs,
    warnings,
  };
}

/** Body paragraphs in order, each table row folded into one "[表] " paragraph; empty ones left out. */
function buildParagraphs(read: DocxParagraph[]): { paragraphs: ManuscriptParagraph[]; blocks: ReferenceBlock[] } {
  const out: ManuscriptParagraph[] = [];
  const blocks: ReferenceBlock[] = [];
  let chapter = FRONT_MATTER;
  let pending: { row: Element; cells: string[] } | null = null;
  const emit = (text: string, block: ReferenceBlock) => {
    out.push({ i: out.length, chapter, text });
    blocks.push(block);
  };
  const emitPendingRow = () => {
    if (pending && pending.cells.length > 0) {
      const text = '[表] ' + pending.cells.join(' ｜ ');
      emit(text, { text, level: 0, row: true });
    }
    pending = null;
  };

  for (const { text, level, row, hanging } of read) {
    if (row) {
      if (pending && pending.row !== row) emitPendingRow();
      pending ??= { row, cells: [] };
      if (text) pending.cells.push(text);
      continue;
    }
    emitPendingRow();
    if (!text) continue;
    if (level === 1) chapter = text.slice(0, CHAPTER_NAME_LENGTH);
    emit(text, { text, level: level <= DEEPEST_HEADING ? level : 0, hanging });
  }
  emitPendingRow();
  return { paragraphs: out, blocks };
}

/**
 * Chinese characters (`isCountedHanzi`) plus English words: runs of ASCII
 * letters, continued across a single apostrophe or hyphen between letters ("don't", "peer-reviewed").
 */
function countWords(text: string): number {
  let count = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (isLetter(code)) {
      if (!inWord) count++;
      inWord = true;
    } else if (inWord && (code === APOSTROPHE || code === HYPHEN) && isLetter(text.charCodeAt(i + 1))) {
      // The word goes on after the apostrophe or hyphen.
    } else {
      inWord = false;
      if (isCountedHanzi(code)) count++;
    }
  }
  return count;
}

const isLetter = (code: number) => (code >= 0x41 && code <= 0x5a) || (code >= 0x61 && code <= 0x7a);
