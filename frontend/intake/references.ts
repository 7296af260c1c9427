/**
 * Finds a manuscript's reference list and counts its entries, for both readers. The input is the
 * reader's paragraphs in document order, headings among them, each with what the reader knows of
 * its shape; the reader decides what a heading is, this module what a reference list is.
 *
 * The list stands under the last paragraph that is only a usual name of it ("参考文献",
 * "References", "Bibliography", …), so the contents line that names it earlier (and which carries
 * a page number) never counts; it runs to the next heading of the same or a higher level, or to a
 * paragraph that only names a part that follows the list (an appendix, the index, a list of
 * figures), which a reader without styles may not know as a heading; a paragraph that a reader
 * took for a heading only by the number it starts with is an entry there, not a heading. Its
 * entries are the paragraphs that start one: "[n]", "［n］", a bracketed key ("[Jür00]"), "n." or
 * "n、", or a table row; only where none does, the author lines ("Smith, J.", or any paragraph set
 * with a hanging indent). Without such a heading, a closing run of entries numbered [1], [2], …
 * with no heading after its last entry is the list; so it is, too, where it follows the end of a
 * named list and holds more entries than that.
 */

export interface ReferenceBlock {
  /** The paragraph's text, white space collapsed. */
  text: string;
  /** Its heading level as the reader found it, 0 for body text. */
  level: number;
  /** The level comes from the shape of its text alone ("2、…", "4.1 …"), not from a style or outline. */
  shaped?: boolean;
  /** The first line hangs out left of the rest, as author–year lists are set. */
  hanging?: boolean;
  /** One row of a table, read as one paragraph: a list laid out as a table has an entry per row. */
  row?: boolean;
}

export interface ReferenceList {
  /** Whether a reference list was found at all (a heading, or a closing numbered run). */
  found: boolean;
  /** The entries in it; 0 when none was found. */
  count: number;
}

const HEADING_NAME =
  /^[-–—•\s]*(?:(?:第[一二三四五六七八九十百\d]+\s*[章节篇]|\d{1,2}\.?|[IVXLC]{1,6}\.|[A-Z]\.)\s*)?(?:参考文献|主要参考文献|参考资料|引用文献|references?|bibliography|literature cited|works cited|references and additional resources|references and further reading)\s*[:：]?$/i;
/** The heading of a part that follows the reference list: "Appendix A", "附录 A 补充内容", "List of Figures". */
const FOLLOWING_PART =
  /^(?:appendix|appendices|附\s*录|acknowledge?ments?|致\s*谢|index|索\s*引|list of (?:figures|tables|listings)|插图清单|附表清单)(?:[\s:：]+[^.。]{0,30})?$/i;
const NUMBERED_ENTRY = /^(?:\[\d{1,4}\]|［\d{1,4}］|\[[^\]\s][^\]]{0,15}\]|\d{1,4}[.、]\s*\S)/;
const BRACKET_ENTRY = /^(?:\[[^\]\s][^\]]{0,15}\]|［\d{1,4}］)/;
const BRACKET_NUMBER = /^[[［](\d{1,4})[\]］]/;
/** A surname followed by initials: "Zambelli F, Pesole G", "Smith, J. A.", "Müller, K.". */
const AUTHOR_LINE = /^\p{Lu}[\p{L}'’-]+(?: \p{Lu}[\p{L}'’-]+)?,? (?:\p{Lu}\.|\p{Lu}{1,3}[,.;]|\p{Lu}{1,3}$)/u;
/** A numbered entry shorter than this is a stray number, not a reference. */
const MIN_ENTRY_LENGTH = 9;
/** "n.", "n、" or "n．" (not "4.1"), then the authors up to a full stop, then more. */
const CITATION_SHAPE = /^\d{1,4}[.、．](?!\d)\s*[^.。．]{1,60}[.。．]\s*\S/;
const YEAR = /(?<!\d)(?:1[5-9]|20)\d{2}(?!\d)/;
/** Headings are shorter than this; a citation that names authors, a work and a year is longer. */
const MIN_CITATION_LENGTH = 15;

/**
 * A numbered paragraph that reads as a citation rather than as a heading: a year in it, a full stop
 * after the authors, and longer than a heading ("2、李四. 传播学教程. 北京, 2019.").
 */
export function readsAsCitation(text: string): boolean {
  return text.length >= MIN_CITATION_LENGTH && CITATION_SHAPE.test(text) && YEAR.test(text);
}

/** Where the named reference list stands: its heading and the end of the list (exclusive). */
export interface ReferenceSpan {
  heading: number;
  end: number;
}

export function countReferences(blocks: readonly ReferenceBlock[]): ReferenceList {
  const span = referenceSpan(blocks);
  if (!span) return closingRun(blocks);
  const list = blocks.slice(span.heading + 1, span.end);
  const numbered = list.filter((b) => b.row || (startsEntry(b.text) && b.text.length >= MIN_ENTRY_LENGTH));
  const count =
    numbered.length > 0 ? numbered.length : list.filter((b) => b.hanging || AUTHOR_LINE.test(b.text)).length;
  // A section so named that only speaks of references ("3. References" in a guide) comes before the
  // list itself where a longer closing run follows it.
  const after = closingRun(blocks.slice(span.end));
  return after.count > count ? after : { found: true, count };
}

/**
 * The list under the last paragraph that only names it, to the next heading of the same or a
 * higher level or to a part that follows the list; undefined where no paragraph names one.
 */
export function referenceSpan(blocks: readonly ReferenceBlock[]): ReferenceSpan | undefined {
  let heading = -1;
  for (let k = blocks.length - 1; k >= 0; k--) {
    if (!blocks[k].row && HEADING_NAME.test(blocks[k].text)) {
      heading = k;
      break;
    }
  }
  if (heading < 0) return undefined;
  const top = blocks[heading].level || 1;
  let end = heading + 1;
  for (; end < blocks.length; end++) {
    const block = blocks[end];
    if (block.level > 0 && block.level <= top && !hasEntryShape(block)) break;
    if (!block.row && FOLLOWING_PART.test(block.text)) break;
  }
  return { heading, end };
}

/** A heading by its level that starts like an entry: a bracketed label, or a number the reader read as one. */
const hasEntryShape = (block: ReferenceBlock) =>
  BRACKET_ENTRY.test(block.text) || (block.shaped === true && startsEntry(block.text));

/** The text opens like a reference entry: "[n]", "［n］", a bracketed key, "n." or "n、". */
export const startsEntry = (text: string) => NUMBERED_ENTRY.test(text);

/**
 * The last run [1], [2], … [n] (other paragraphs between its entries allowed, and headings too: a
 * two-column page may set a heading of the last part between the first entries and the rest)
 * when no heading follows its last entry.
 */
function closingRun(blocks: readonly ReferenceBlock[]): ReferenceList {
  let count = 0;
  let headingAfter = false;
  for (const block of blocks) {
    if (block.level > 0 && !BRACKET_ENTRY.test(block.text)) {
      headingAfter = true;
      continue;
    }
    const number = BRACKET_NUMBER.exec(block.text);
    if (!number) continue;
    const n = Number(number[1]);
    if (n === 1 || n === count + 1) {
      count = n;
      headingAfter = false;
    }
  }
  return count >= 2 && !headingAfter ? { found: true, count } : { found: false, count: 0 };
}
