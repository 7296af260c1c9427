/**
 * Text pieces into lines: the pieces of one column (or page) grouped by y, each line's pieces left
 * to right with word spaces where the gaps show them; and margin line numbers left out first.
 */
import { CLOSE_SET_CJK } from './joins';
import { DEFAULT_TYPE_HEIGHT, medianOf, sameSize } from './measures';
import type { PdfLine, TextPiece } from './records';

/** Pieces of one line stand within this part of the median piece height of each other in y. */
const LINE_REACH = 0.45;
/** …and within this many units at least, however small the type. */
const LEAST_LINE_REACH = 1.5;
/** A gap wider than this part of an em of the smaller type is a word space. */
const SPACE_FACTOR = 0.2;
/** Between two CJK characters, whose runs are set close, only a gap of half an em is a space. */
const CJK_SPACE_FACTOR = 0.5;
/** Between a Latin letter or digit and an ideograph, a gap of a tenth of an em is the blank set between the scripts. */
const MIXED_SCRIPT_SPACE_FACTOR = 0.1;
/** Where the font changes between words, the word space may be set narrow: any gap this wide is one. */
const FONT_CHANGE_SPACE_FACTOR = 0.05;
/** A piece whose width is unknown is taken to run half an em a character. */
const UNKNOWN_ADVANCE_EMS = 0.5;

/** A piece placed on the page: positions rounded to a tenth of a unit, its height and font. */
interface PlacedPiece {
  x: number;
  y: number;
  end: number;
  h: number;
  s: string;
  bold: boolean;
  font: string;
  /** Set on a level baseline, not turned. */
  upright: boolean;
}

/** Pieces of one line, the first of them the topmost; a vertical stack's top down. */
interface LineGroup {
  pieces: PlacedPiece[];
  vertical?: boolean;
}

/** The height a piece is set in: as reported, else its vertical scale. */
export const pieceHeight = (piece: TextPiece) => piece.height || Math.abs(piece.transform[3]) || DEFAULT_TYPE_HEIGHT;

/** How far apart in y two pieces of one line may be, by the median height of the pieces. */
export const lineTolerance = (heights: number[]) =>
  Math.max(LEAST_LINE_REACH, LINE_REACH * (medianOf(heights) || DEFAULT_TYPE_HEIGHT));

const roundTenth = (v: number) => Math.round(v * 10) / 10;

/** A copy of a piece within this part of an em of it, in x and in y, is the same text drawn again. */
const OVERPRINT_EMS = 0.15;
/** A copy is looked for among this many earlier pieces of the same text, where overprinting puts it. */
const OVERPRINT_LOOKBACK = 8;
/** A piece turned by more than this slope off the level is set on its side or along a curve. */
const LEVEL_SLOPE = 0.1;
/** Glyphs stacked one under the other within this many ems of each other (closer than table rows)… */
const STACK_STEP_EMS = 1.15;
/** …and within this part of an em of each other in x… */
const STACK_X_EMS = 0.3;
/** …with no other piece on their baseline within this many ems… */
const STACK_CLEARANCE_EMS = 1.5;
/** …at least this many of them, are text set vertically. */
const FEWEST_STACKED = 3;

/**
 * The non-blank pieces placed, each text drawn more than once at nearly one spot (a fake bold by
 * overprinting with a small offset, a line drawn twice) read once.
 */
function placePieces(pieces: TextPiece[]): PlacedPiece[] {
  const placed: PlacedPiece[] = [];
  const drawn = new Map<string, PlacedPiece[]>();
  for (const piece of pieces) {
    if (!piece.str.trim()) continue;
    const x = roundTenth(piece.transform[4]);
    const y = roundTenth(piece.transform[5]);
    const h = pieceHeight(piece);
    const copies = drawn.get(piece.str);
    const reach = OVERPRINT_EMS * h;
    if (copies?.some((c) => Math.abs(c.x - x) <= reach && Math.abs(c.y - y) <= reach && sameSize(c.h, h))) continue;
    const [a, b, c, d] = piece.transform;
    const p: PlacedPiece = {
      x,
      y,
      end: x + Math.max(0, piece.width ?? 0),
      h,
      s: piece.str,
      bold: piece.bold ?? false,
      font: piece.fontName ?? '',
      upright: Math.abs(b) <= LEVEL_SLOPE * Math.abs(a) && Math.abs(c) <= LEVEL_SLOPE * Math.abs(d),
    };
    placed.push(p);
    if (!copies) drawn.set(piece.str, [p]);
    else if (copies.push(p) > OVERPRINT_LOOKBACK) copies.shift();
  }
  return placed;
}

/** Two glyphs of one stack: the lower about an em under the upper, at one x. */
const stackedUnder = (upper: PlacedPiece, lower: PlacedPiece) =>
  Math.abs(upper.x - lower.x) <= STACK_X_EMS * lower.h &&
  upper.y - lower.y <= STACK_STEP_EMS * lower.h &&
  sameSize(upper.h, lower.h);

/** A piece of one glyph, blanks aside (a glyph outside the Basic Multilingual Plane is two units). */
const oneGlyph = (s: string) => s.length <= 2 && s.trim().length > 0 && [...s.trim()].length === 1;

/** A piece on the baseline of `p`, within its clearance. */
const besideOnLine = (q: PlacedPiece | undefined, p: PlacedPiece) =>
  q !== undefined && Math.abs(q.y - p.y) < p.h / 2 && Math.abs(q.x - p.x) < STACK_CLEARANCE_EMS * p.h;

/**
 * Upright pieces of one glyph stacked one under the other, about an em apart at one x, with no
 * other piece beside them on their baselines: a spine or a badge's legend set vertically, one
 * line each, top down. `placed` is in line order, top first and left to right.
 */
function verticalStacks(placed: PlacedPiece[]): LineGroup[] {
  const alone = placed.filter(
    (p, i) => p.upright && oneGlyph(p.s) && !besideOnLine(placed[i - 1], p) && !besideOnLine(placed[i + 1], p),
  );
  if (alone.length < FEWEST_STACKED) return [];
  const stacks: LineGroup[] = [];
  for (const p of alone) {
    const stack = stacks.find(({ pieces }) => stackedUnder(pieces[pieces.length - 1], p));
    if (stack) stack.pieces.push(p);
    else stacks.push({ pieces: [p], vertical: true });
  }
  return stacks.filter((s) => s.pieces.length >= FEWEST_STACKED);
}

/**
 * Pieces grouped by y, top first. Each line is anchored at its tallest piece; large type gets a
 * tolerance of its own size, so that a raised or lowered letter of a logo stays in the line.
 */
function groupByLine(placed: PlacedPiece[], tolerance: number): LineGroup[] {
  const groups: (LineGroup & { anchor: PlacedPiece })[] = [];
  for (const piece of placed) {
    const group = groups[groups.length - 1];
    const reach = group && Math.max(tolerance, LINE_REACH * Math.min(piece.h, group.anchor.h));
    if (group && Math.abs(piece.y - group.anchor.y) <= reach) {
      group.pieces.push(piece);
      if (piece.h > group.anchor.h) group.anchor = piece;
    } else {
      groups.push({ pieces: [piece], anchor: piece });
    }
  }
  return groups;
}

/**
 * The lines of one column (or of a whole page): pieces grouped by y, top of the page first, each
 * line's pieces left to right. A blank goes between two pieces where the gap from the first one's
 * end is wider than a fifth of an em of the smaller type (half an em between two CJK characters,
 * whose runs are set close; a tenth between a Latin letter or digit and an ideograph; any gap where
 * the font changes), so visible word spaces survive. Text set vertically, glyph under glyph or
 * turned, never joins a level line.
 */
export function assembleLines(pieces: TextPiece[], page: number): PdfLine[] {
  const placed = placePieces(pieces);
  if (placed.length === 0) return [];

  placed.sort((a, b) => b.y - a.y || a.x - b.x);
  const tolerance = lineTolerance(placed.map((p) => p.h));
  // Text set vertically, glyph under glyph or turned on its side, makes lines of its own.
  const stacks = verticalStacks(placed);
  const stacked = new Set(stacks.flatMap((s) => s.pieces));
  const level =
    stacks.length === 0 && placed.every((p) => p.upright) ? placed : placed.filter((p) => p.upright && !stacked.has(p));
  const groups =
    level === placed
      ? groupByLine(placed, tolerance)
      : [
          ...groupByLine(level, tolerance),
          ...groupByLine(
            placed.filter((p) => !p.upright),
            tolerance,
          ),
          ...stacks,
        ].sort((a, b) => b.pieces[0].y - a.pieces[0].y);
  const left = Math.min(...placed.map((p) => p.x));
  const right = Math.max(...placed.map((p) => p.end));
  return groups.map(({ pieces: group, vertical }) => {
    const first = group[0];
    const ordered = vertical ? group : [...group].sort((a, b) => a.x - b.x);
    let text = '';
    let end = -Infinity;
    let boldChars = 0;
    let chars = 0;
    const charsOfHeight = new Map<number, number>();
    let before: PlacedPiece | undefined;
    for (const p of ordered) {
      if (before && !vertical && !/\s$/.test(text)) {
        const em = Math.max(Math.min(p.h, before.h), 1);
        if (p.x - end > wordSpace(before, p, text) * em) text += ' ';
      }
      text += p.s;
      before = p;
      end = Math.max(end, p.end > p.x ? p.end : p.x + p.s.length * UNKNOWN_ADVANCE_EMS * p.h);
      chars += p.s.length;
      if (p.bold) boldChars += p.s.length;
      charsOfHeight.set(p.h, (charsOfHeight.get(p.h) ?? 0) + p.s.length);
    }
    return {
      page,
      y: first.y,
      x: ordered[0].x,
      end,
      height: [...charsOfHeight].reduce((a, b) => (b[1] > a[1] ? b : a))[0],
      bold: boldChars * 2 > chars,
      text,
      left,
      right,
    };
  });
}

/** The least gap, in ems of the smaller type, that is a word space between `text` and the next piece. */
function wordSpace(before: PlacedPiece, piece: PlacedPiece, text: string): number {
  if (CLOSE_SET_CJK.test(text.slice(-1)) && CLOSE_SET_CJK.test(piece.s[0])) return CJK_SPACE_FACTOR;
  if (betweenScripts(text.slice(-1), piece.s[0])) return MIXED_SCRIPT_SPACE_FACTOR;
  // Where the font changes between words of one size (a word in typewriter or italic type), the
  // word space is all that tells the pieces apart, and it may be set narrow.
  return fontChangeBetweenWords(before, piece, text) ? FONT_CHANGE_SPACE_FACTOR : SPACE_FACTOR;
}

const LATIN_OR_DIGIT = /[A-Za-z0-9]/;
const IDEOGRAPH = /\p{Unified_Ideograph}/u;

/** A Latin letter or digit beside an ideograph, either way round. */
const betweenScripts = (before: string, after: string) =>
  (LATIN_OR_DIGIT.test(before) && IDEOGRAPH.test(after)) || (IDEOGRAPH.test(before) && LATIN_OR_DIGIT.test(after));

/** Characters that end and start words in a line: punctuation after and before them, a command's backslash. */
const WORD_END = /[\p{L}\p{N}.,;:!?)\]’”]$/u;
const WORD_START = /^[\p{L}\p{N}([‘“\\]/u;

/** A piece in another font than the one before, both of a size, between Latin words. */
function fontChangeBetweenWords(before: PlacedPiece, piece: PlacedPiece, text: string): boolean {
  return (
    piece.font !== before.font &&
    sameSize(piece.h, before.h) &&
    WORD_END.test(text) &&
    WORD_START.test(piece.s) &&
    !CLOSE_SET_CJK.test(text.slice(-1)) &&
    !CLOSE_SET_CJK.test(piece.s[0])
  );
}

/** A piece that is a bare number, as a margin line number is. */
const BARE_NUMBER = /^\s*[0-9]{1,4}\s*$/;
/** Margin line numbers on a page: at least this many at one edge… */
const FEWEST_LINE_NUMBERS = 10;
/** …or this many at an edge where earlier pages had them (a page a figure mostly fills). */
const FEWEST_AT_KNOWN_MARGIN = 3;
/** This part of the steps down a margin or more counts on by one, unlike a contents page's page numbers. */
const COUNTING_SHARE = 0.8;

/**
 * Leaves out margin line numbers: bare numbers standing one above the other, aligned at one edge,
 * beside the text rather than inside it, at least ten on the page, counting on by one. `margins`
 * holds the edges where earlier pages had them, and gains this page's: at such an edge three are
 * enough, as on a page that a figure mostly fills.
 */
export function dropLineNumbers(pieces: TextPiece[], margins = new Set<number>()): TextPiece[] {
  const numbers = pieces.filter((p) => BARE_NUMBER.test(p.str));
  if (numbers.length < (margins.size > 0 ? FEWEST_AT_KNOWN_MARGIN : FEWEST_LINE_NUMBERS)) return pieces;
  const text = pieces.filter((p) => p.str.trim() && !BARE_NUMBER.test(p.str));
  const textLeft = Math.min(...text.map((p) => p.transform[4]));
  const textRight = Math.max(...text.map((p) => p.transform[4] + (p.width ?? 0)));
  const byEdge = new Map<number, TextPiece[]>();
  for (const p of numbers) {
    const end = p.transform[4] + (p.width ?? 0);
    // Left margins are keyed by where the numbers end, right ones (negated) by where they start.
    const margin =
      end <= textLeft + 1 ? Math.round(end) : p.transform[4] >= textRight - 1 ? -Math.round(p.transform[4]) : null;
    if (margin === null) continue;
    byEdge.set(margin, [...(byEdge.get(margin) ?? []), p]);
  }
  const counting = ([edge, group]: [number, TextPiece[]]) => {
    const values = [...group].sort((a, b) => b.transform[5] - a.transform[5]).map((p) => Number(p.str));
    const steps = values.slice(1).filter((v, i) => v - values[i] === 1).length;
    return (
      group.length >= (margins.has(edge) ? FEWEST_AT_KNOWN_MARGIN : FEWEST_LINE_NUMBERS) &&
      steps >= COUNTING_SHARE * (values.length - 1)
    );
  };
  const found = [...byEdge].filter(counting);
  for (const [edge] of found) margins.add(edge);
  const drop = new Set(found.flatMap(([, group]) => group));
  return drop.size ? pieces.filter((p) => !drop.has(p)) : pieces;
}
