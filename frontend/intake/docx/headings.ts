/**
 * Heading levels beyond the styles: the shapes of numbered headings in documents without heading
 * styles, numbered entries under the references kept as entries, levels counted from the
 * document's top, and which level-1 headings count as chapters.
 */
import { readsAsCitation, referenceSpan, startsEntry } from '../references';
import { MATTER_WORDS, openingWith } from '../vocabulary';
import { isHeading, lookOf, type DocxParagraph } from './paragraph';

/** "第三章", "第十二篇", "Chapter 4", "CHAPTER IV": a chapter by its text alone. */
const CHAPTER_SHAPE = /^(?:第[一二三四五六七八九十百]+[章篇]|chapter\s+(?:\d+|[IVXLC]+)\b)/i;
/** "一、研究背景": a section numbered in Chinese. */
const SECTION_NUMERAL = /^[一二三四五六七八九十]+、/;
/** "2.1 样本选择", "4.1.2、变量定义": a section numbered in figures. */
const SECTION_NUMBER = /^\d+(\.\d+)*[\s、.]+\s*\S/;
/** A section number heads a Chinese heading only: two Chinese characters in the line ("2.1 Sample" is none). */
const HEADING_CJK_PAIR = /[一-龥]{2,}/;
/** A line numbered like a section but this long is body text. */
const SHAPED_HEADING_LENGTH = 40;
/** A bold line in capitals standing for a heading, in documents that have no heading styles at all. */
const CAPITALS_HEADING = /^[^a-z]*[A-Z]{2}[^a-z]*$/;
/** A line in capitals longer than this is a shouted sentence, not a heading. */
const CAPITALS_HEADING_LENGTH = 60;
/** A line in capitals ending so is a sentence or a lead-in ("NOTE: …,"), not a heading. */
const CLAUSE_END = /[.。!！?？;；:：,，]$/;
/** Front and back matter: level-1 headings that name a chapter but do not count as one. */
const MATTER_HEADING = openingWith([...MATTER_WORDS, 'appendix', 'annex']);
/** The heading over a table of contents, which belongs to it. */
export const CONTENTS_HEADING = /^(?:目\s*录|contents|table of contents)$/i;

/** A heading by the shape of its text: "第三章 …" is 1, "一、…" and "2.1 样本选择" 2, a citation none. */
export function shapeLevel(text: string): number {
  if (CHAPTER_SHAPE.test(text)) return 1;
  if (text.length >= SHAPED_HEADING_LENGTH) return 0;
  if (SECTION_NUMERAL.test(text)) return 2;
  return SECTION_NUMBER.test(text) && HEADING_CJK_PAIR.test(text) && !readsAsCitation(text) ? 2 : 0;
}

/** A heading of front or back matter, or over the contents: it names the chapter of its lines but is none. */
export const namesNoChapter = (text: string) => MATTER_HEADING.test(text) || CONTENTS_HEADING.test(text);

/** A level-1 heading that counts as a chapter. */
export const countsAsChapter = (p: { level: number; text: string }) => p.level === 1 && !namesNoChapter(p.text);

/** Inside the reference list, a paragraph taken for a heading by its number alone is an entry. */
export function keepReferenceEntries(paragraphs: DocxParagraph[]) {
  if (!paragraphs.some((p) => p.shaped)) return;
  const span = referenceSpan(paragraphs.map((p) => ({ text: p.text, level: p.level, shaped: p.shaped, row: !!p.row })));
  if (!span) return;
  for (let k = span.heading + 1; k < span.end; k++) {
    const p = paragraphs[k];
    if (p.shaped && startsEntry(p.text)) {
      p.level = 0;
      p.shaped = false;
    }
  }
}

/**
 * Counts levels from the document's top: where no level-1 heading exists, the highest level used is
 * the top, except that a lone top heading opening the document over lower ones is its title. In a
 * document without any heading, bold lines in capitals standing alone are its chapters.
 */
export function findTopLevel(paragraphs: DocxParagraph[], ns: string) {
  let headings = paragraphs.filter(isHeading);
  if (headings.length === 0) {
    for (const p of paragraphs) if (standsAsCapitalsHeading(p, ns)) p.level = 1;
    return;
  }
  let top = Math.min(...headings.map((p) => p.level));
  if (top === 1) return;
  const title = loneOpeningTop(headings, top);
  if (title) {
    title.level = 0;
    title.headingTitle = true;
    headings = headings.slice(1);
    top = Math.min(...headings.map((p) => p.level));
  }
  for (const p of paragraphs) if (p.level > 0) p.level = Math.max(1, p.level - top + 1);
}

/** The only heading at the top level, when it opens the document and lower headings follow it. */
function loneOpeningTop(headings: DocxParagraph[], top: number): DocxParagraph | undefined {
  const atTop = headings.filter((p) => p.level === top);
  const opens = atTop.length === 1 && headings[0] === atTop[0];
  return opens && headings.some((p) => p.level > top) ? atTop[0] : undefined;
}

/** A short bold line in capitals, not in a table or text box and not ending as a sentence does. */
const standsAsCapitalsHeading = (p: DocxParagraph, ns: string) =>
  !p.row &&
  !p.box &&
  p.text.length <= CAPITALS_HEADING_LENGTH &&
  CAPITALS_HEADING.test(p.text) &&
  !CLAUSE_END.test(p.text) &&
  lookOf(p, ns).bold;
