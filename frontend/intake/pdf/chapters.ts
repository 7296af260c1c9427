/** The chapter each paragraph stands in, and which chapters and sections count as such. */
import type { ManuscriptParagraph } from '../manuscriptRecord';
import { FRONT_MATTER, MATTER_WORDS, openingWith } from '../vocabulary';
import { numberDepth } from './headings';
import type { PdfBlock } from './records';

/** Front and back matter: never counted as a chapter. */
const MATTER = openingWith([
  ...MATTER_WORDS,
  'bibliography',
  'appendix',
  'appendices',
  '目录',
  'contents',
  '前言',
  '索引',
  'index',
  'acknowledge?ments?',
  // Lists of figures, tables and symbols ("插图索引", "图形列表", "List of Tables"), declarations
  // and the colophon.
  '(插图|附图|图形?|表格?|符号|缩略词|缩略语|术语)(索引|列表|目录|清单)',
  '(主要)?(符号|缩略词)表',
  'list of',
  'nomenclature',
  'glossary',
  'declaration',
  'colophon',
]);
/** A chapter that is an appendix, by its name or by a letter for its number; its sections count. */
const APPENDIX = /^(附录|appendix|[A-Z](\s|\.|$))/i;
/** A numbered chapter named as the appendix or appendices ("4. Appendix", "15 APPENDICES"). */
const NAMED_APPENDIX = /^(附录|appendix|appendices)/i;
/** The characters of a heading that name its chapter. */
const CHAPTER_NAME_LENGTH = 40;

export interface Heading {
  level: 1 | 2;
  text: string;
  /** Counted as a chapter (or, for a section, standing under one or under an appendix). */
  counted: boolean;
}

/** Blanks between two CJK characters, as a letter-spaced heading sets them ("摘 要", "致 谢"). */
const LETTER_SPACING = /(?<=[\u2e80-\u9fff])\s+(?=[\u2e80-\u9fff])/g;
/** The text trimmed, its CJK characters closed up where they are letter-spaced. */
const closedUp = (text: string) => text.trim().replace(LETTER_SPACING, '');
const stripNumber = (text: string) => text.trim().replace(/^([0-9]+(\.[0-9]+)*\.?|[A-Z]\.)\s*/, '');
const matter = (text: string) => MATTER.test(closedUp(stripNumber(text)));

/**
 * The paragraphs, each tagged with the chapter it stands in, and the headings by their `levels`
 * (1 a chapter, 2 a section, else none). Where chapters carry numbers, only numbered ones count;
 * else every one that is not matter.
 */
export function tagChapters(
  blocks: PdfBlock[],
  levels: number[],
): { paragraphs: ManuscriptParagraph[]; headings: Heading[] } {
  const numbered = blocks.some((b, i) => levels[i] === 1 && numberDepth(b.text) === 1 && !matter(b.text));
  // The last numbered chapter, which is the appendix where it is named so ("4. Appendix"); one
  // with numbered chapters after it tells of appendices ("15 APPENDICES").
  let lastNumbered = -1;
  blocks.forEach((b, i) => {
    if (levels[i] === 1 && numberDepth(b.text) === 1) lastNumbered = i;
  });
  const numberedAppendix = (i: number) => i === lastNumbered && NAMED_APPENDIX.test(stripNumber(blocks[i].text));

  const headings: Heading[] = [];
  let chapter = FRONT_MATTER;
  let chapterCounts = false;
  const paragraphs = blocks.map((b, i) => {
    const text = b.text;
    if (levels[i] === 1) {
      chapter = text.slice(0, CHAPTER_NAME_LENGTH);
      // A numbered heading is a chapter whatever its name ("14 ACKNOWLEDGMENTS"), unless it is the
      // appendix.
      const counted = numbered ? numberDepth(text) === 1 && !numberedAppendix(i) : !matter(text);
      chapterCounts = counted || APPENDIX.test(text.trim()) || numberedAppendix(i);
      headings.push({ level: 1, text: chapter, counted });
    } else if (levels[i] === 2) {
      headings.push({ level: 2, text: text.slice(0, CHAPTER_NAME_LENGTH), counted: chapterCounts });
    }
    return { i, chapter, text };
  });
  return { paragraphs, headings };
}
