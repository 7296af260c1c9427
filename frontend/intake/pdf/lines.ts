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
}

/** The height a piece is set in: as reported, else its vertical scale. */
export const pieceHeight = (piece: TextPiece) => piece.height || Math.abs(piece.transform[3]) || DEFAULT_TYPE_HEIGHT;

/** How far apart in y two pieces of one line may be, by the median height of the pieces. */
export const lineTolerance = (heights: number[]) =>
  Math.max(LEAST_LINE_REACH, LINE_REACH * (medianOf(heights) || DEFAULT_TYPE_HEIGHT));

const roundTenth = (v: number) => Math.round(v * 10) / 10;

/**
 * The lines of one column (or of a whole page): pieces grouped by y, top of the page first, each
 * line's pieces left to right. A blank goes between two pieces where the gap from the first one's
 * end is wider than a fifth of an em of the smaller type (half an em between two CJK characters,
 * whose runs are set close; any gap where the font changes), so visible word spaces survive.
 */
export function assembleLines(pieces: TextPiece[], page: number): PdfLine[] {
  const seen = new Set<string>();
  const placed: PlacedPiece[] = [];
  for (const piece of pieces) {
    if (!piece.str.trim()) continue;
    const x = roundTenth(piece.transform[4]);
    const y = roundTenth(piece.transform[5]);
    // The same text drawn twice at one spot (a fake bold) is read once.
    const key = `${x}\u0000${y}\u0000${piece.str}`;
    if (seen.has(key)) continue;
    seen.add(key);
    placed.push({
      x,
      y,
      end: x + Math.max(0, piece.width ?? 0),
      h: pieceHeight(piece),
      s: piece.str,
      bold: piece.bold ?? false,
      font: piece.fontName ?? '',
    });
  }
  if (placed.length === 0) return [];

  placed.sort((a, b) => b.y - a.y || a.x - b.x);
  const tolerance = lineTolerance(placed.map((p) => p.h));

  // Each line is anchored at its tallest piece; large type gets a tolerance of its own size, so
  // that a raised or lowered letter of a logo stays in the line.
  const groups: { pieces: PlacedPiece[]; anchor: PlacedPiece }[] = [];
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
  const left = Math.min(...placed.map((p) => p.x));
  const right = Math.max(...placed.map((p) => p.end));
  return groups.map(({ pieces: group }) => {
    const first = group[0];
    const ordered = [...group].sort((a, b) => a.x - b.x);
    let text = '';
    let end = -Infinity;
    let boldChars = 0;
    let chars = 0;
    const charsOfHeight = new Map<number, number>();
    let before: PlacedPiece | undefined;
    for (const p of ordered) {
      if (before && !/\s$/.test(text)) {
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
  // Where the font changes between words of one size (a word in typewriter or italic type), the
  // word space is all that tells the pieces apart, and it may be set narrow.
  return fontChangeBetweenWords(before, piece, text) ? FONT_CHANGE_SPACE_FACTOR : SPACE_FACTOR;
}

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
