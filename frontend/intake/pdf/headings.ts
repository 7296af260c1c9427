/**
 * Headings by their shape: the numbers they start with and how deep these go, the shape of a
 * heading's text, and the level of a paragraph standing as one.
 */
import { MATTER_WORDS, openingWith } from '../vocabulary';
import { largerThanBody, SAME_SIZE, sameSize, standsOut } from './measures';
import type { PdfBlock, PdfLine } from './records';

/** A matter heading on a line of its own (perhaps with a colon), which is a chapter whatever its type. */
const MATTER_HEADING = openingWith(MATTER_WORDS, '\\s*[:：]?$');
const matterHeading = (text: string) => MATTER_HEADING.test(text.trim());
/** The punctuation a sentence ends with, which a heading does not. */
export const SENTENCE_END = /[。！？；：.!?;:]$/;
/** A full stop that ends an abbreviation, not a sentence: "Figures, tables, etc." */
const ABBREVIATION_END = /\b(etc|vs)\.$/i;
/** A CJK character or full-width form, set twice as wide as a Latin letter: its heading runs half as long. */
const WIDE_CHARACTER = /[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef]/;
/** The most characters a heading holds with a wide character… */
const LONGEST_WIDE_HEADING = 40;
/** …and without one. */
const LONGEST_HEADING = 80;
const DOT_LEADER = /(\.\s?){4,}|…{2,}|·{4,}/;
const TRAILING_PAGE_NUMBER = /\S\s+([0-9]{1,4}|[ivxlc]{1,7})$/i;
/** A heading label alone, whose title is set on the next line ("Chapter 1", "第一章"). */
const BARE_LABEL = /^((chapter|part)\s+\S+|第\s*\S+\s*[章篇节部])$/i;
/** A Latin chapter label alone: "Chapter 1", "Part II". */
const BARE_WORD_LABEL = /^(chapter|part)\s+\S+$/i;
/** A chapter label followed by its title ("Chapter 11 Who Stole the Tarts?"). */
const LABELLED = /^(chapter|part)\s+([0-9]+|[IVXLC]+)\s+\S.{0,80}$/i;
/** A heading of shape and type runs over this many lines at the most. */
const MOST_HEADING_LINES = 3;
/** A bare label and its title joined hold fewer characters than this. */
const LONGEST_LABELLED_TITLE = 80;
/** A contents page has this many lines or more, most of them contents lines. */
const FEWEST_CONTENTS_LINES = 5;

/** Heading numbers of three levels: "II.", "A." and "1." (not "1.1"). */
const ROMAN_NUMBER = /^[IVX]{1,5}\.\s/;
const LETTER_NUMBER = /^[A-Z]\.\s/;
const ARABIC_NUMBER = /^[0-9]{1,2}\.?(\s|$)/;

/** Heading numbers: the label and how deep it goes (1 a chapter, 2 a section, more is deeper). */
const NUMBER_LABELS: [RegExp, (m: RegExpMatchArray) => number][] = [
  [/^第\s*[0-9一二三四五六七八九十百]+\s*[章篇节部]/, () => 1],
  [/^[一二三四五六七八九十]+、/, () => 1],
  // A Chinese numeral and a blank before the title: "一 基本格式测试".
  [/^[一二三四五六七八九十]+\s+(?=\S)/, () => 1],
  [/^(chapter|part)\s+([0-9]+|[ivxlc]+)\b/i, () => 1],
  [ROMAN_NUMBER, () => 1],
  // The title may follow the number without a blank ("2.1方法"), but not in lower case, as a unit
  // ("20mm") or a footnote mark's word ("1also at …") does.
  [/^([0-9]{1,2}(?:\.[0-9]{1,2})*)\.?(?:\s+|、|(?=[^\s0-9.\p{Ll}]))/u, (m) => m[1].split('.').length],
  [/^[A-Z](\.[0-9]{1,2})+\.?\s/, (m) => m[0].trim().split('.').filter(Boolean).length],
  [LETTER_NUMBER, () => 2],
];

/**
 * The depth of the number a heading starts with ("第 1 章", "1", "Chapter 1", "I." are 1; "1.1",
 * "A.1" and a letter "A." are 2), or 0 without one.
 */
export function numberDepth(text: string): number {
  const t = text.trim();
  for (const [pattern, depth] of NUMBER_LABELS) {
    const m = t.match(pattern);
    if (m) return depth(m);
  }
  return 0;
}

/**
 * Whether the text could be a heading at all: short (40 characters at most, 80 where it has no CJK
 * character, as Latin letters are set half as wide), not a sentence, not a contents line.
 */
function headingShaped(text: string): boolean {
  const t = text.trim();
  const longest = WIDE_CHARACTER.test(t) ? LONGEST_WIDE_HEADING : LONGEST_HEADING;
  if (t.length === 0 || t.length > longest || DOT_LEADER.test(t)) return false;
  if (SENTENCE_END.test(t) && !ABBREVIATION_END.test(t)) return false;
  // A trailing number is a contents line's page number, unless the number is the heading's label.
  return !TRAILING_PAGE_NUMBER.test(t) || BARE_LABEL.test(t);
}

/** A contents line: dot leaders, or a text followed by a page number. */
function contentsLine(text: string): boolean {
  return DOT_LEADER.test(text) || TRAILING_PAGE_NUMBER.test(text.trim());
}

/**
 * Heading level by the shape of the text: 1 or 2 by the depth of its number, 1 for a matter
 * heading (参考文献, Abstract …), 0 for body text and deeper headings.
 */
export function classifyHeading(text: string): number {
  const t = text.trim();
  if (!headingShaped(t)) return matterHeading(t) ? 1 : 0;
  if (matterHeading(t)) return 1;
  const depth = numberDepth(t);
  return depth === 1 || depth === 2 ? depth : 0;
}

/** A line set larger or bolder than the body text, shaped like a numbered heading. */
export function prominentHeading(line: PdfLine, bodyHeight: number): boolean {
  if (!standsOut(line, bodyHeight)) return false;
  return classifyHeading(line.text) > 0 || BARE_WORD_LABEL.test(line.text.trim());
}

/**
 * Each paragraph's heading level (1 a chapter, 2 a section, 0 none): the one the outline gave its
 * first line where the outline named the document's headings; else the one its shape tells, but
 * none on a contents page.
 */
export function headingLevels(
  blocks: PdfBlock[],
  pages: PdfLine[][],
  bodyHeight: number,
  fromOutline: boolean,
): number[] {
  if (fromOutline) return blocks.map((b) => b.heading);
  const contentsPages = findContentsPages(pages);
  const levels = blocks.map((b) => (contentsPages.has(b.page) ? 0 : headingLevel(b, bodyHeight)));
  lowerArabicUnderRoman(blocks, levels);
  findCapitalsChapters(blocks, levels, bodyHeight, contentsPages);
  return levels;
}

/** A heading in capitals: a capital first, two capitals in a row, no lower-case letter ("CONCLUSION"). */
const CAPITALS = /^(?=[^\p{Ll}]*\p{Lu}{2})\p{Lu}[^\p{Ll}]*$/u;
/** A heading in words that open with a capital: "Related work", "Data Sets". */
const CAPITAL_START = /^\p{Lu}/u;
/** A figure's or table's caption, which may be set in bold on a line of its own. */
const CAPTION = /^(fig(ure)?|table|tab)\.?\s*[0-9]/i;
/** Unnumbered capitals are the chapters where this many of them or more stand in the document. */
const FEWEST_CAPITALS_CHAPTERS = 2;

/**
 * Where the document numbers no chapter, unnumbered headings in bold or larger capitals are its
 * chapters ("SUBMISSION OF PAPERS", "CONCLUSION"), two of them or more, and unnumbered bold or
 * larger headings under them its sections. Either stands as a paragraph of one line after the
 * title block (the title and author lines: all before the first paragraph of body text or matter
 * heading), in type no smaller than the body's (not a footnote), followed by body text or a
 * section heading, as the rows of a table are not; never a caption, a contents line, nor a text
 * that stands more than once (a running head).
 */
function findCapitalsChapters(blocks: PdfBlock[], levels: number[], bodyHeight: number, contentsPages: Set<number>) {
  if (levels.some((level, i) => level === 1 && !matterHeading(blocks[i].text))) return;
  const body = (b: PdfBlock) => !standsOut(b, bodyHeight) && (b.lines > 1 || SENTENCE_END.test(b.text));
  const titleBlockEnd = blocks.findIndex((b, i) => levels[i] === 1 || body(b));
  const times = new Map<string, number>();
  for (const b of blocks) times.set(b.text, (times.get(b.text) ?? 0) + 1);
  const apart = (b: PdfBlock, i: number) =>
    i > titleBlockEnd &&
    levels[i] === 0 &&
    b.lines === 1 &&
    standsOut(b, bodyHeight) &&
    (b.height >= bodyHeight || sameSize(b.height, bodyHeight)) &&
    !contentsPages.has(b.page) &&
    headingShaped(b.text) &&
    !CAPTION.test(b.text) &&
    times.get(b.text) === 1;
  const section = blocks.map((b, i) => apart(b, i) && !CAPITALS.test(b.text) && CAPITAL_START.test(b.text));
  const headsText = (i: number) => i + 1 < blocks.length && (body(blocks[i + 1]) || section[i + 1]);
  const chapters = blocks.map((b, i) => apart(b, i) && CAPITALS.test(b.text) && headsText(i));
  if (chapters.filter(Boolean).length < FEWEST_CAPITALS_CHAPTERS) return;
  let inChapter = false;
  blocks.forEach((_, i) => {
    if (chapters[i]) {
      levels[i] = 1;
      inChapter = true;
    } else if (levels[i] === 1) inChapter = false;
    else if (inChapter && section[i] && headsText(i)) levels[i] = 2;
  });
}

/**
 * The level of a heading known by its shape: a short paragraph standing alone, without
 * sentence-final punctuation, dot leaders or a trailing page number, set larger or bolder than
 * the body; its level comes from the depth of its number. A matter heading (参考文献, Abstract …)
 * on a line of its own counts whatever its type.
 */
function headingLevel(block: PdfBlock, bodyHeight: number): number {
  const level = LABELLED.test(block.text) ? 1 : classifyHeading(block.text);
  if (level === 0 || block.lines > MOST_HEADING_LINES) return 0;
  if (matterHeading(block.text)) return level;
  return standsOut(block, bodyHeight) ? level : 0;
}

/**
 * Where chapters are numbered in Roman numerals ("I.", "II.") and their sections by letters
 * ("A."), an Arabic number ("1.") stands a level below the letters: a section in a chapter without
 * lettered sections (an appendix, lettered itself), else deeper than a section and not a heading.
 */
function lowerArabicUnderRoman(blocks: PdfBlock[], levels: number[]) {
  const roman = blocks.filter((b, i) => levels[i] === 1 && ROMAN_NUMBER.test(b.text.trim()));
  if (roman.length < 2) return;
  let lettered = false;
  blocks.forEach((b, i) => {
    const text = b.text.trim();
    if (levels[i] === 1 && ARABIC_NUMBER.test(text)) levels[i] = lettered ? 0 : 2;
    else if (levels[i] === 1) lettered = false;
    else if (levels[i] === 2 && LETTER_NUMBER.test(text)) lettered = true;
  });
}

/** "Chapter 1" and its title, set in the same large type on the lines under it, are one heading. */
export function joinBareLabels(blocks: PdfBlock[], bodyHeight: number): PdfBlock[] {
  const out: PdfBlock[] = [];
  let label: PdfBlock | undefined;
  for (const block of blocks) {
    if (
      label &&
      label.page === block.page &&
      largerThanBody(block.height, bodyHeight) &&
      Math.abs(block.height - label.height) <= SAME_SIZE * label.height &&
      label.text.length + block.text.length < LONGEST_LABELLED_TITLE &&
      !contentsLine(block.text)
    ) {
      label.text += ' ' + block.text;
      label.lines += block.lines;
      continue;
    }
    out.push(block);
    label = BARE_LABEL.test(block.text) ? block : undefined;
  }
  return out;
}

/** Pages most of whose lines are contents lines (dot leaders or a trailing page number). */
function findContentsPages(pages: PdfLine[][]): Set<number> {
  const out = new Set<number>();
  for (const lines of pages) {
    if (lines.length >= FEWEST_CONTENTS_LINES && lines.filter((l) => contentsLine(l.text)).length * 2 > lines.length) {
      out.add(lines[0].page);
    }
  }
  return out;
}
