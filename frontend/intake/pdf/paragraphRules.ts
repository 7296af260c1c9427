/**
 * The rules that tell whether a line opens a paragraph or goes on the one above it, each a named
 * predicate over what it needs of the line, the line before and the paragraph being read.
 */
import { classifyHeading, numberDepth, prominentHeading, SENTENCE_END } from './headings';
import { HYPHEN_BEFORE, joinLines } from './joins';
import { centredOver, emOf, indented, sameSize, shortLine, standsOut } from './measures';
import type { PdfBlock, PdfLine } from './records';

/** A gap between lines wider than this many line spacings opens a paragraph. */
const PARAGRAPH_GAP = 1.5;
/** The lines above and below a formula's loose glyphs stand at most this many line spacings apart. */
const FORMULA_LINE_REACH = 1.2;
/** A first-line indent is less than this part of its column's width (more is a centred or a short line). */
const WIDEST_INDENT = 0.3;
/** Lines start at one x within this many ems. */
const SAME_X_EMS = 0.3;
/** A list item's first wrapped line stands in from its mark by at most this many ems. */
const ITEM_TEXT_EMS = 4;
/** Type under this part of a paragraph's height, coming after it, interrupts it: a footnote, a caption. */
const SMALLER_TYPE = 0.9;
/** An interrupted paragraph is taken up again after this many blocks of smaller type at the most. */
const MOST_INTERRUPTING_BLOCKS = 3;
/** A resumed paragraph's line stands in a column of its width within this part of it… */
const RESUMED_WIDTH = 0.1;
/** …and is set in its height within this part of it. */
const RESUMED_HEIGHT = 0.05;

/**
 * A line of a formula's loose glyphs and no word: tall brackets, a radical, big operators drawn
 * apart from the formula's line, or its number ("(5)").
 */
const FORMULA_GLYPHS = /^(\(\d{1,3}[a-z]?\)|[\s()[\]|‖√∑∏∫∮∞\p{M}]+)$/u;
/** The number of a display formula: "(5)". */
const EQUATION_NUMBER = /^\(\d/;
/** A list item's mark at the start of a line: a bullet, or a number or letter in parentheses. */
const ITEM_MARK = /^([•◦▪▫‣∙●○■□►▶✓]|\(?(\d{1,2}|[a-z])\))\s*\S/u;
/** A line that ends inside a sentence: on a lower-case letter or a comma. */
const MID_SENTENCE_END = /[\p{Ll},]$/u;
/** Opening quotes and dashes that end a line inside a sentence. */
const OPEN_END = /[‘“(（《「『\-–—]$/;
/** A reference entry's label: "[12]", "［12］". */
const ENTRY_LABEL = /^(\[\d{1,4}\]|［\d{1,4}］)/;
const LOWER_CASE_START = /^\p{Ll}/u;
const LETTER_START = /^\p{L}/u;

/** The paragraph being read, and what its further lines are judged by. */
export interface OpenParagraph {
  block: PdfBlock;
  /** It opened apart from the line above it: after a gap, in a new column or type. */
  openedApart: boolean;
  /** The x of its indented further lines, where it hangs. */
  hangingAt: number | null;
  /** Where it is a list item: the x of its mark and of its wrapped lines. */
  item: { x: number; textAt: number | null } | null;
  /** It is an interrupted paragraph taken up again, already among the paragraphs. */
  reopened: boolean;
}

/** The line read last, as the next line is judged against it. */
export interface LastLine {
  line: PdfLine;
  /** It was a heading or a further line of one. */
  heading: boolean;
  /** It was a formula's loose glyphs, which stand as a paragraph of their own. */
  formula: boolean;
}

/**
 * A paragraph of two lines or more that stopped inside a sentence where smaller type came
 * between (a footnote at the foot of the column, a figure's caption, a line of raised indices),
 * how many such blocks have followed it, and the width of its column.
 */
export interface Interrupted {
  block: PdfBlock;
  since: number;
  width: number;
}

/** How the lines of the text are set: the usual distance between two lines of a column, and the body's type. */
export interface Setting {
  lineSpacing: number;
  bodyHeight: number;
}

/** A line of the text as the rules see it: its trimmed text and its shape. */
export interface LineRead {
  line: PdfLine;
  text: string;
  /** A heading line: one the outline names (or a further line of one), or one of a heading's shape. */
  heading: boolean;
  /** It opens with a list item's mark. */
  opensItem: boolean;
  formula: boolean;
}

/** A line and the paragraph above it, as the rules for the break between them see them. */
export interface LineContext extends LineRead {
  paragraph: OpenParagraph;
  /** The paragraph's text so far, trimmed. */
  before: string;
  last: LastLine;
  /** The line after this one. */
  next: PdfLine | undefined;
  em: number;
  /** In the column of the line before. */
  sameColumn: boolean;
  setting: Setting;
}

/** The context of a line that may go on the paragraph being read, whose last line was `last`. */
export const contextOf = (
  read: LineRead,
  paragraph: OpenParagraph,
  last: LastLine,
  next: PdfLine | undefined,
  setting: Setting,
): LineContext => ({
  ...read,
  paragraph,
  before: paragraph.block.text.trim(),
  last,
  next,
  em: emOf(read.line),
  sameColumn: last.line.page === read.line.page && last.line.left === read.line.left,
  setting,
});

/** The breaks a line shows against the line above it, each one that may open a paragraph. */
export interface Breaks {
  /** It starts in from its column's edge, as a paragraph's first line does. */
  indent: boolean;
  /** The line above ends short of its column's edge. */
  short: boolean;
  /** It stands further below the line above than lines of a paragraph do. */
  gap: boolean;
  /** Its type is of another size than the line above's. */
  resized: boolean;
  /** Its type is of another size or weight. */
  shape: boolean;
  /** It opens with an entry label, as the paragraph does. */
  entry: boolean;
}

/** The ways a line goes on the paragraph above, past the breaks that would otherwise open one. */
export interface GoesOn {
  /** As a further line of a hanging indent. */
  hangs: boolean;
  /** As a wrapped line of a list item. */
  wrapsItem: boolean;
  /** As the further line of a heading that wraps. */
  wrapsHeading: boolean;
}

/** A line read apart from any paragraph above it. */
export const NOT_GOING_ON: GoesOn = { hangs: false, wrapsItem: false, wrapsHeading: false };

/** What the rules know of a line from itself alone; null for a blank line. */
export function readLine(line: PdfLine, bodyHeight: number): LineRead | null {
  const text = line.text.trim();
  if (!text) return null;
  return {
    line,
    text,
    heading: line.heading === -1 || (line.heading ?? 0) > 0 || prominentHeading(line, bodyHeight),
    opensItem: ITEM_MARK.test(text),
    formula: FORMULA_GLYPHS.test(text),
  };
}

/** The text ends inside a sentence: on a lower-case letter, a comma or a hyphen after a lower-case letter. */
const endsInSentence = (text: string) => MID_SENTENCE_END.test(text) || HYPHEN_BEFORE.test(text);

/**
 * Tall glyphs of a formula in the running text, drawn apart between two of its lines inside a
 * sentence, go on the paragraph; the next line is judged against the line before them.
 */
export function formulaGoesOn(
  { line, text, formula }: LineRead,
  paragraph: PdfBlock,
  last: LastLine,
  next: PdfLine | undefined,
  { lineSpacing }: Setting,
): boolean {
  const previous = last.line;
  return (
    formula &&
    !EQUATION_NUMBER.test(text) &&
    !last.formula &&
    !shortLine(previous) &&
    !SENTENCE_END.test(paragraph.text) &&
    !HYPHEN_BEFORE.test(paragraph.text) &&
    next !== undefined &&
    [line, next].every((l) => l.page === previous.page && l.left === previous.left) &&
    previous.y - next.y <= FORMULA_LINE_REACH * lineSpacing
  );
}

/** A first-line indent: in from the column's edge, by less than a centred line stands. */
const indentOpens = ({ line }: LineContext) =>
  indented(line) && line.x - line.left < WIDEST_INDENT * (line.right - line.left);

/**
 * A short line in the middle of a sentence goes on where the next line stands at its x and runs
 * full or ends the sentence (a long word that did not fit), unlike the rows of a table.
 */
const runsOn = ({ line, text, last, before, em }: LineContext) =>
  MID_SENTENCE_END.test(before) &&
  LOWER_CASE_START.test(text) &&
  Math.abs(line.x - last.line.x) <= SAME_X_EMS * em &&
  (!shortLine(line) || SENTENCE_END.test(text));

/** The line above ends short, where a paragraph ends, unless it ends open (a quote, a dash) or runs on. */
const endedShort = (context: LineContext) =>
  shortLine(context.last.line) && !OPEN_END.test(context.before) && !runsOn(context);

/** Below the line above by more than the line spacing, in its column or in a block under it (a float under the columns). */
const gapAbove = ({ line, last, setting }: LineContext) =>
  last.line.page === line.page && last.line.y - line.y > PARAGRAPH_GAP * setting.lineSpacing;

/** A change of weight alone inside a running sentence is emphasis, not a new paragraph. */
const reweighted = ({ line, last, before }: LineContext) =>
  line.bold !== last.line.bold && (shortLine(last.line) || !endsInSentence(before));

/** The breaks between the line and the line above it. */
export function breaksOf(context: LineContext): Breaks {
  const { line, text, last, before } = context;
  const resized = !sameSize(line.height, last.line.height);
  return {
    indent: indentOpens(context),
    short: endedShort(context),
    gap: gapAbove(context),
    resized,
    shape: resized || reweighted(context),
    entry: ENTRY_LABEL.test(text) && ENTRY_LABEL.test(before),
  };
}

/**
 * Whether an indented line goes on the paragraph above it as a further line of a hanging indent
 * (an author–year entry, or an entry whose label hangs out): its paragraph's one line so far starts
 * at the column's edge and runs full, or an earlier further line stands at the same x; and the
 * paragraph opens with an entry label ("[12]"), or the line is followed the way further lines are:
 * by another one at its x (it runs full itself) or, as the entry's last line, by the next entry at
 * the edge. A normal paragraph's indented first line is followed by lines at the edge and runs full.
 */
function hangsOn({ line, next, paragraph, before, last, em }: LineContext): boolean {
  const started =
    paragraph.hangingAt === null
      ? paragraph.block.lines === 1 && !indented(last.line)
      : Math.abs(line.x - paragraph.hangingAt) <= SAME_X_EMS * em;
  if (!started) return false;
  if (ENTRY_LABEL.test(before)) return true;
  const nextInColumn = next && next.page === line.page && next.left === line.left ? next : undefined;
  if (!nextInColumn) return shortLine(line);
  if (Math.abs(nextInColumn.x - line.x) <= SAME_X_EMS * em) return !shortLine(line);
  return shortLine(line) && !indented(nextInColumn);
}

/** A further line of a hanging indent, in the column and type of the line above. */
const hangs = (context: LineContext, breaks: Breaks) =>
  breaks.indent && !breaks.short && !breaks.gap && !breaks.shape && context.sameColumn && hangsOn(context);

/** An item's wrapped lines stand in from its mark, at the x of its text, under a full line. */
function wrapsItem(context: LineContext, breaks: Breaks): boolean {
  const { line, paragraph, last, em } = context;
  const item = paragraph.item;
  return (
    item !== null &&
    context.sameColumn &&
    !shortLine(last.line) &&
    !context.heading &&
    !context.opensItem &&
    !breaks.gap &&
    !breaks.resized &&
    (item.textAt === null
      ? line.x > item.x + SAME_X_EMS * em && line.x <= item.x + ITEM_TEXT_EMS * em
      : Math.abs(line.x - item.textAt) <= SAME_X_EMS * em)
  );
}

/**
 * A numbered heading that runs full goes on to a further line of its type while the whole still
 * reads as that heading; so does one broken by hand (perhaps after a colon) that opens apart from
 * the lines above and is centred over a further line of words, unlike the rows of a centred table.
 */
function wrapsHeading(context: LineContext, breaks: Breaks): boolean {
  const { line, text, paragraph, before, last } = context;
  const opening = before.replace(/[:：]$/, '');
  return (
    !context.heading &&
    !context.formula &&
    paragraph.block.lines === 1 &&
    paragraph.block.heading === 0 &&
    context.sameColumn &&
    !breaks.gap &&
    !breaks.shape &&
    standsOut(last.line, context.setting.bodyHeight) &&
    (!shortLine(last.line) || (paragraph.openedApart && centredOver(last.line, line) && LETTER_START.test(text))) &&
    numberDepth(opening) > 0 &&
    numberDepth(text) === 0 &&
    classifyHeading(opening) > 0 &&
    classifyHeading(joinLines(before, text)) === classifyHeading(opening)
  );
}

/** Whether the line goes on the paragraph above past its breaks, in each of the ways it may. */
export const goesOnOf = (context: LineContext, breaks: Breaks): GoesOn => ({
  hangs: hangs(context, breaks),
  wrapsItem: wrapsItem(context, breaks),
  wrapsHeading: wrapsHeading(context, breaks),
});

/**
 * Whether the line opens a paragraph: a formula's glyphs always do; else any break does, and a
 * heading line, and the line after a heading or a formula, unless the line goes on the paragraph
 * as a further line of a heading the outline names, of a hanging indent, a list item or a wrapped
 * heading. In a new column, an indented line after a sentence's end opens one whatever else holds.
 */
export function opensParagraph(context: LineContext, breaks: Breaks, goesOn: GoesOn): boolean {
  if (context.formula) return true;
  const continued = context.line.heading === -1;
  if (
    !continued &&
    !goesOn.hangs &&
    !goesOn.wrapsItem &&
    !goesOn.wrapsHeading &&
    (context.heading ||
      context.last.heading ||
      context.last.formula ||
      breaks.indent ||
      breaks.short ||
      breaks.gap ||
      breaks.shape ||
      breaks.entry ||
      context.opensItem)
  )
    return true;
  return !context.sameColumn && SENTENCE_END.test(context.before) && breaks.indent;
}

/** The paragraph stopped inside a sentence, so smaller type coming after it may interrupt it. */
export const stopsInSentence = (block: PdfBlock) => endsInSentence(block.text) && !block.heading && block.lines > 1;

/** A paragraph in smaller type than the interrupted one, coming between it and its rest. */
export const interrupts = (block: PdfBlock, interrupted: Interrupted) =>
  block !== interrupted.block && block.height < SMALLER_TYPE * interrupted.block.height;

/** The interrupted paragraph has had as many blocks of smaller type come between as it may. */
export const interruptedTooLong = (interrupted: Interrupted) => interrupted.since > MOST_INTERRUPTING_BLOCKS;

/**
 * The interrupted paragraph goes on where a line of its type, in a column of its width and in from
 * no edge, carries on its sentence in lower case, on its page or the next.
 */
export function resumes({ line, text, heading }: LineRead, interrupted: Interrupted): boolean {
  const { block, width } = interrupted;
  return (
    interrupted.since > 0 &&
    !heading &&
    !indented(line) &&
    LOWER_CASE_START.test(text) &&
    line.page - block.page <= 1 &&
    line.bold === block.bold &&
    Math.abs(line.right - line.left - width) <= RESUMED_WIDTH * width &&
    Math.abs(line.height - block.height) <= RESUMED_HEIGHT * block.height
  );
}
