/**
 * Rebuilding reading order from the positions of a PDF's text pieces: columns, lines, page
 * furniture, paragraphs and the shape of headings. Pure functions; the PDF reader feeds them what
 * the PDF library reports.
 */

/** One text item as the PDF library reports it, in page units at scale 1, y growing upwards. */
export interface TextPiece {
  str: string;
  /** Six numbers: [3] vertical scale, [4] x, [5] y. */
  transform: number[];
  height: number;
  /** Advance width; 0 or absent when unknown. */
  width?: number;
  /** Set in a bold or heavy face. */
  bold?: boolean;
  /** The font the library loaded for it. */
  fontName?: string;
}

export interface PdfLine {
  /** From 1. */
  page: number;
  /** y of the line's first piece. */
  y: number;
  /** x where the line starts (its leftmost piece). */
  x: number;
  /** x where the line's last piece ends. */
  end: number;
  /** The height most of the line's characters are set in. */
  height: number;
  /** Most of the line's characters are bold. */
  bold: boolean;
  text: string;
  /** Left and right edge of the column (or full-width block) the line belongs to. */
  left: number;
  right: number;
  /**
   * A heading level the document outline gives the line; -1 for a further line of the heading
   * above it; 0 or absent for none.
   */
  heading?: number;
}

interface PlacedPiece {
  x: number;
  y: number;
  end: number;
  h: number;
  s: string;
  bold: boolean;
  font: string;
}

/** A paragraph and the shape it was set in. */
export interface PdfBlock {
  text: string;
  page: number;
  /** Height of the block's first line. */
  height: number;
  bold: boolean;
  /** Number of lines it was assembled from. */
  lines: number;
  /** A level the outline gave its first line, 0 if none. */
  heading: number;
  /** Its further lines are indented past the first, as entries of a reference list are set. */
  hanging: boolean;
}

const MATTER_HEADING = /^(参考文献|references|致谢|附录|摘要|abstract|关键词|keywords)\s*[:：]?$/i;
const SENTENCE_END = /[。！？；：.!?;:]$/;
/** A full stop that ends an abbreviation, not a sentence: "Figures, tables, etc." */
const ABBREVIATION_END = /\b(etc|vs)\.$/i;
const CJK = /[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef]/;
/** Opening quotes and dashes that end a line inside a sentence. */
const OPEN_END = /[‘“(（《「『\-–—]$/;
/** The line ends with a word broken by a hyphen. */
const HYPHENATED = /[A-Za-z]-$/;
/** A web address broken at a line end after one of its dots or slashes: "https://www." */
const OPEN_WEB_ADDRESS = /(https?:\/\/|www\.)(\S*[./])?$/;
const DOT_LEADER = /(\.\s?){4,}|…{2,}|·{4,}/;
const TRAILING_PAGE_NUMBER = /\S\s+([0-9]{1,4}|[ivxlc]{1,7})$/i;
const BARE_PAGE_NUMBER = /^[-–—\s]*([0-9]{1,4}|[ivxlc]{1,7})[-–—\s]*$/i;
/** A reference entry's label: "[12]", "［12］". */
const ENTRY_LABEL = /^(\[\d{1,4}\]|［\d{1,4}］)/;

/** Heading numbers of three levels: "II.", "A." and "1." (not "1.1"). */
export const ROMAN_NUMBER = /^[IVX]{1,5}\.\s/;
export const LETTER_NUMBER = /^[A-Z]\.\s/;
export const ARABIC_NUMBER = /^[0-9]{1,2}\.?(\s|$)/;

/** Heading numbers: the label and how deep it goes (1 a chapter, 2 a section, more is deeper). */
const NUMBER_LABELS: [RegExp, (m: RegExpMatchArray) => number][] = [
  [/^第\s*[0-9一二三四五六七八九十百]+\s*[章篇节部]/, () => 1],
  [/^[一二三四五六七八九十]+、/, () => 1],
  [/^(chapter|part)\s+([0-9]+|[ivxlc]+)\b/i, () => 1],
  [ROMAN_NUMBER, () => 1],
  [/^([0-9]{1,2}(?:\.[0-9]{1,2})*)\.?(?:\s+|、|(?=[^\s0-9.]))/, (m) => m[1].split('.').length],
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
export function headingShaped(text: string): boolean {
  const t = text.trim();
  const longest = CJK.test(t) ? 40 : 80;
  if (t.length === 0 || t.length > longest || DOT_LEADER.test(t)) return false;
  if (SENTENCE_END.test(t) && !ABBREVIATION_END.test(t)) return false;
  // A trailing number is a contents line's page number, unless the number is the heading's label.
  return !TRAILING_PAGE_NUMBER.test(t) || /^(chapter|part)\s+\S+$/i.test(t) || /^第\s*\S+\s*[章篇节部]$/.test(t);
}

/** A contents line: dot leaders, or a text followed by a page number. */
export function contentsLine(text: string): boolean {
  return DOT_LEADER.test(text) || TRAILING_PAGE_NUMBER.test(text.trim());
}

/**
 * Heading level by the shape of the text: 1 or 2 by the depth of its number, 1 for a matter
 * heading (参考文献, Abstract …), 0 for body text and deeper headings.
 */
export function classifyHeading(text: string): number {
  const t = text.trim();
  if (!headingShaped(t)) return MATTER_HEADING.test(t) ? 1 : 0;
  if (MATTER_HEADING.test(t)) return 1;
  const depth = numberDepth(t);
  return depth === 1 || depth === 2 ? depth : 0;
}

/**
 * The x that splits a two-column page, or null for one column. A gutter is a band of at least
 * 8 units, between 35% and 65% of the width, that no piece's extent (x to x + width) crosses over
 * most of the body's height (on a title page, over all of it below the title block, at least 30%),
 * with columns of lines on both sides of it there. Pieces that do cross it above or below (a title
 * block, a wide figure's caption) are full-width blocks, read apart. A smaller free stretch at the
 * foot of a later page is a table or an example set side by side, not columns.
 */
export function findColumnGutter(pieces: TextPiece[], pageWidth: number, titlePage = false): number | null {
  const placed = pieces.filter((p) => p.str.trim());
  if (placed.length < 40) return null;
  return searchGutter(placed, pageWidth, titlePage)?.page ?? null;
}

/** A gutter found over a stretch of the page: its x and the stretch's bottom and top. */
interface Stretch {
  x: number;
  bottom: number;
  top: number;
}

/**
 * The gutter search over a set of non-blank pieces: `page` is the gutter of the whole set, by the
 * rules of `findColumnGutter`; `region`, where the set has none, the gutter of a stretch from the
 * top or down to the foot of the set, a quarter of its height or more, with columns of lines on
 * both sides measured against that stretch alone, as under a full-width float that leaves the
 * columns less than half of the page.
 */
function searchGutter(placed: TextPiece[], pageWidth: number, titlePage: boolean) {
  const binCount = Math.max(0, Math.ceil(pageWidth / 2));
  const first = Math.floor((0.35 * pageWidth) / 2);
  const last = Math.min(binCount - 1, Math.floor((0.65 * pageWidth) / 2));
  if (last < first) return null;

  let top = -Infinity;
  let bottom = Infinity;
  const heights: number[] = [];
  for (const p of placed) {
    top = Math.max(top, p.transform[5] + (p.height || 0));
    bottom = Math.min(bottom, p.transform[5]);
    heights.push(p.height || 0);
  }
  const bodyHeight = top - bottom;
  if (!(bodyHeight > 0)) return null;
  // Five rows of text on each side take more than this much height.
  const fewestRows = 3 * Math.max(4, medianOf(heights));

  // For every bin of the search range: the tallest stretch of the body that no piece crosses
  // there and that has text on both sides of the bin.
  const crossing: number[][] = Array.from({ length: last - first + 1 }, () => []);
  for (const p of placed) {
    const x = p.transform[4];
    const end = x + Math.max(0, p.width ?? 0);
    const from = Math.max(first, Math.floor(x / 2));
    const to = Math.min(last, Math.floor(end / 2));
    for (let bin = from; bin <= to; bin++) crossing[bin - first].push(p.transform[5]);
  }
  const free = new Uint8Array(last - first + 1);
  const freeRegion = new Uint8Array(last - first + 1);
  const stretches: { bottom: number; height: number }[] = [];
  // Neighbouring bins free over the same stretch split its pieces alike: it is judged once.
  let judged = new Map<number, boolean>();
  let judgedStretch = '';
  const columnsBeside = (x: number, from: number, height: number, reach: number, textColumns = false) => {
    const stretch = `${from}\u0000${height}`;
    if (stretch !== judgedStretch) {
      judged = new Map();
      judgedStretch = stretch;
    }
    const key = textColumns ? -reach : reach;
    let ok = judged.get(key);
    if (ok === undefined) {
      ok = bothSides(placed, x, from, from + height, pageWidth, reach, textColumns);
      judged.set(key, ok);
    }
    return ok;
  };
  for (let i = 0; i < crossing.length; i++) {
    const ys = crossing[i].sort((a, b) => b - a);
    let stretchTop = top;
    let best = 0;
    let bestBottom = bottom;
    for (let k = 0; k <= ys.length; k++) {
      const y = k < ys.length ? ys[k] : bottom - 2;
      if (stretchTop - (y + 1) > best) {
        best = stretchTop - (y + 1);
        bestBottom = y + 1;
      }
      stretchTop = Math.min(stretchTop, y - 1);
    }
    stretches.push({ bottom: bestBottom, height: best });
    if (best < fewestRows) {
      judgedStretch = '';
      continue;
    }
    const x = (first + i) * 2;
    // Most of the body, or on a title page the whole of it under the title block, which is then
    // also the height a short column is measured against.
    const underTitle = titlePage && bestBottom < bottom;
    const tall = best >= 0.5 * bodyHeight || (underTitle && best >= 0.3 * bodyHeight);
    const reach = underTitle ? best : bodyHeight;
    if (tall && columnsBeside(x, bestBottom, best, reach)) free[i] = 1;
    // A float spanning both columns stands at the top or the foot of the page; a stretch closed
    // in by full-width lines above and below is a table set in a column of text.
    else if (
      best >= 0.25 * bodyHeight &&
      (bestBottom < bottom || bestBottom + best >= top) &&
      columnsBeside(x, bestBottom, best, best, true)
    )
      freeRegion[i] = 1;
  }

  const band = longestRun(free);
  if (band.length >= 4) return { page: (first + band.start + band.length / 2) * 2, region: null };
  const regionBand = longestRun(freeRegion);
  if (regionBand.length < 4) return null;
  const stretch = stretches[regionBand.start + Math.floor(regionBand.length / 2)];
  const region: Stretch = {
    x: (first + regionBand.start + regionBand.length / 2) * 2,
    bottom: stretch.bottom,
    top: stretch.bottom + stretch.height,
  };
  return { page: undefined, region };
}

/** The longest run of consecutive set flags. */
function longestRun(flags: Uint8Array): { start: number; length: number } {
  let best = { start: 0, length: 0 };
  let start = 0;
  for (let i = 0; i < flags.length; i++) {
    if (!flags[i]) start = i + 1;
    else if (i + 1 - start > best.length) best = { start, length: i + 1 - start };
  }
  return best;
}

/**
 * Whether columns of lines stand left and right of x within the stretch: on each side at least
 * five rows, a fifth of the page wide or more; half of the rows or more start at the column's left
 * edge (within three ems, so that hanging labels and an index's sub-entries count) or at one x
 * (the sections of a contents page), and two in three run on without a gap wider than two ems, as
 * lines of text do and the cells of a table do not. The taller column covers at least half of the
 * stretch; the other may stop short, as on a last page, but then starts level with it: a side under
 * half of `reach` (the body's height) that starts lower is one half of a table. `textColumns`
 * asks for more, as beside a float, where a table set in one column must not pass: two columns of
 * like width, each three tenths of the page or more, half of whose rows run to its right edge.
 */
function bothSides(
  pieces: TextPiece[],
  x: number,
  bottom: number,
  top: number,
  pageWidth: number,
  reach: number,
  textColumns = false,
): boolean {
  // Rows 5 units high, so that a line's raised and lowered pieces stay in one.
  const left = new Map<number, [number, number][]>();
  const right = new Map<number, [number, number][]>();
  const heights: number[] = [];
  for (const p of pieces) {
    const y = p.transform[5];
    if (y < bottom || y > top) continue;
    const start = p.transform[4];
    const end = start + Math.max(0, p.width ?? 0);
    const side = start < x ? left : right;
    const row = Math.round(y / 5);
    const cells = side.get(row);
    if (cells) cells.push([start, end]);
    else side.set(row, [[start, end]]);
    heights.push(p.height || 0);
  }
  const em = Math.max(4, medianOf(heights));
  /** The span of rows a side covers, or null where they are no column of lines. */
  const column = (rows: Map<number, [number, number][]>) => {
    const ys = [...rows.keys()];
    if (ys.length < 5) return null;
    const spans = [...rows.values()].map((row) => row.sort((a, b) => a[0] - b[0]));
    let from = Infinity;
    let to = -Infinity;
    for (const row of spans) {
      from = Math.min(from, row[0][0]);
      for (const cell of row) to = Math.max(to, cell[1]);
    }
    if (to - from < (textColumns ? 0.3 : 0.2) * pageWidth) return null;
    const starts = spans.map((row) => row[0][0]);
    const aligned = Math.max(
      starts.filter((x0) => x0 - from <= 3 * em).length,
      ...starts.map((x0) => starts.filter((x1) => Math.abs(x1 - x0) <= em).length),
    );
    const runOn = spans.filter((row) => {
      let end = row[0][1];
      for (const [start, stop] of row) {
        if (start - end > 2 * em) return false;
        end = Math.max(end, stop);
      }
      return true;
    }).length;
    if (aligned * 2 < spans.length || runOn * 3 < spans.length * 2) return null;
    const full = spans.filter((row) => row.some((cell) => cell[1] >= to - 3 * em)).length;
    if (textColumns && full * 2 < spans.length) return null;
    return { top: Math.max(...ys) * 5, height: (Math.max(...ys) - Math.min(...ys)) * 5, width: to - from };
  };
  const l = column(left);
  const r = column(right);
  if (!l || !r || Math.max(l.height, r.height) < (top - bottom) / 2) return false;
  if (textColumns && Math.min(l.width, r.width) < 0.7 * Math.max(l.width, r.width)) return false;
  return Math.min(l.height, r.height) >= reach / 2 || Math.abs(l.top - r.top) <= 2 * em;
}

/**
 * The lines of one page in reading order. With a gutter, the page is cut into horizontal bands:
 * a band whose pieces all keep to one side of the gutter is read left column first, then right;
 * a band crossing it (a title block, a wide figure) is read as it stands. Without one, a stretch
 * of columns under or over a full-width block (a float and its caption) is read by its own
 * gutter, and what stands above and below it is read the same way.
 */
export function layoutPage(pieces: TextPiece[], pageWidth: number, page: number): PdfLine[] {
  const placed = pieces.filter((p) => p.str.trim());
  if (placed.length < 40) return assembleLines(placed, page);
  return readRegion(placed, pageWidth, page, page === 1);
}

function readRegion(placed: TextPiece[], pageWidth: number, page: number, titlePage: boolean): PdfLine[] {
  const found = searchGutter(placed, pageWidth, titlePage);
  if (!found) return assembleLines(placed, page);
  if (found.page !== undefined) return readBands(placed, found.page, page);
  const { x, bottom, top } = found.region;
  const at = (p: TextPiece) => p.transform[5];
  return [
    ...readRegion(
      placed.filter((p) => at(p) > top),
      pageWidth,
      page,
      false,
    ),
    ...readBands(
      placed.filter((p) => at(p) >= bottom && at(p) <= top),
      x,
      page,
    ),
    ...readRegion(
      placed.filter((p) => at(p) < bottom),
      pageWidth,
      page,
      false,
    ),
  ];
}

/** Reads bands of pieces top down: across the gutter as they stand, else left of it, then right. */
function readBands(placed: TextPiece[], gutter: number, page: number): PdfLine[] {
  const crosses = (p: TextPiece) => p.transform[4] < gutter && p.transform[4] + Math.max(0, p.width ?? 0) > gutter;
  // Bands: runs of pieces, top down, that either cross the gutter or keep to its sides.
  const sorted = [...placed].sort((a, b) => b.transform[5] - a.transform[5]);
  const crossingYs = sorted.filter(crosses).map((p) => p.transform[5]);
  const tolerance = lineTolerance(sorted.map((p) => p.height || Math.abs(p.transform[3]) || 10));
  const inWide = (p: TextPiece) => crossingYs.some((c) => Math.abs(c - p.transform[5]) <= tolerance);
  const lines: PdfLine[] = [];
  let at = 0;
  while (at < sorted.length) {
    const wide = inWide(sorted[at]);
    let next = at;
    while (next < sorted.length && inWide(sorted[next]) === wide) next++;
    const band = sorted.slice(at, next);
    if (wide) {
      lines.push(...assembleLines(band, page));
    } else {
      lines.push(
        ...assembleLines(
          band.filter((p) => p.transform[4] < gutter),
          page,
        ),
      );
      lines.push(
        ...assembleLines(
          band.filter((p) => p.transform[4] >= gutter),
          page,
        ),
      );
    }
    at = next;
  }
  return lines;
}

/** How far apart in y two pieces of one line may be: 0.45 of the median piece height. */
const lineTolerance = (heights: number[]) => Math.max(1.5, 0.45 * (medianOf(heights) || 10));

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
    const h = piece.height || Math.abs(piece.transform[3]) || 10;
    placed.push({
      x,
      y,
      end: x + Math.max(0, piece.width ?? 0),
      h,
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
    const reach = group && Math.max(tolerance, 0.45 * Math.min(piece.h, group.anchor.h));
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
        const gap = p.x - end;
        const tight = CJK.test(text.slice(-1)) && CJK.test(p.s[0]);
        // Where the font changes between words of one size (a word in typewriter or italic type),
        // the word space is all that tells the pieces apart, and it may be set narrow.
        const least = tight ? 0.5 : fontChangeBetweenWords(before, p, text) ? 0.05 : 0.2;
        if (gap > least * em) text += ' ';
      }
      text += p.s;
      before = p;
      end = Math.max(end, p.end > p.x ? p.end : p.x + p.s.length * 0.5 * p.h);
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

/** Characters that end and start words in a line: punctuation after and before them, a command's backslash. */
const WORD_END = /[\p{L}\p{N}.,;:!?)\]’”]$/u;
const WORD_START = /^[\p{L}\p{N}([‘“\\]/u;

/** A piece in another font than the one before, both of a size, between Latin words. */
function fontChangeBetweenWords(before: PlacedPiece, piece: PlacedPiece, text: string): boolean {
  return (
    piece.font !== before.font &&
    Math.abs(piece.h - before.h) <= 0.15 * Math.min(piece.h, before.h) &&
    WORD_END.test(text) &&
    WORD_START.test(piece.s) &&
    !CJK.test(text.slice(-1)) &&
    !CJK.test(piece.s[0])
  );
}

/**
 * Leaves out margin line numbers: bare numbers standing one above the other, aligned at one edge,
 * beside the text rather than inside it, at least ten on the page, counting on by one. `margins`
 * holds the edges where earlier pages had them, and gains this page's: at such an edge three are
 * enough, as on a page that a figure mostly fills.
 */
export function dropLineNumbers(pieces: TextPiece[], margins = new Set<number>()): TextPiece[] {
  const numbers = pieces.filter((p) => /^\s*[0-9]{1,4}\s*$/.test(p.str));
  if (numbers.length < (margins.size > 0 ? 3 : 10)) return pieces;
  const text = pieces.filter((p) => p.str.trim() && !/^\s*[0-9]{1,4}\s*$/.test(p.str));
  const textLeft = Math.min(...text.map((p) => p.transform[4]));
  const textRight = Math.max(...text.map((p) => p.transform[4] + (p.width ?? 0)));
  const byEdge = new Map<number, TextPiece[]>();
  for (const p of numbers) {
    const end = p.transform[4] + (p.width ?? 0);
    const margin =
      end <= textLeft + 1 ? Math.round(end) : p.transform[4] >= textRight - 1 ? -Math.round(p.transform[4]) : null;
    if (margin === null) continue;
    byEdge.set(margin, [...(byEdge.get(margin) ?? []), p]);
  }
  // Counting on by one down the margin, unlike the page numbers of a contents page.
  const counting = ([edge, group]: [number, TextPiece[]]) => {
    const values = [...group].sort((a, b) => b.transform[5] - a.transform[5]).map((p) => Number(p.str));
    const steps = values.slice(1).filter((v, i) => v - values[i] === 1).length;
    return group.length >= (margins.has(edge) ? 3 : 10) && steps >= 0.8 * (values.length - 1);
  };
  const found = [...byEdge].filter(counting);
  for (const [edge] of found) margins.add(edge);
  const drop = new Set(found.flatMap(([, group]) => group));
  return drop.size ? pieces.filter((p) => !drop.has(p)) : pieces;
}

/**
 * Drops page furniture from the top and bottom lines of each page (running heads and feet, page
 * numbers): the lines at a height where most pages have a top or bottom line and most of those
 * lines repeat, digits aside, on other pages (on three pages at least); and bare page numbers. The
 * first lines of the text, of which only a few repeat by chance ("}" of a listing), stay.
 */
export function removeFurniture(pages: PdfLine[][]): PdfLine[][] {
  const edges = pages.map((lines) => {
    const ys = [...new Set(lines.map((l) => l.y))].sort((a, b) => b - a);
    const keep = new Set([...ys.slice(0, 2), ...ys.slice(-2)]);
    return new Set(lines.filter((l) => keep.has(l.y)));
  });
  const slot = (l: PdfLine) => Math.round(l.y / 2);
  const key = (l: PdfLine) => `${slot(l)}\u0000${l.text.replace(/[0-9\s]+/g, '')}`;
  const pagesOfKey = new Map<string, number>();
  const pagesAtSlot = new Map<number, number>();
  for (const edge of edges) {
    for (const k of new Set([...edge].map(key))) pagesOfKey.set(k, (pagesOfKey.get(k) ?? 0) + 1);
    for (const s of new Set([...edge].map(slot))) pagesAtSlot.set(s, (pagesAtSlot.get(s) ?? 0) + 1);
  }
  const repeatingAtSlot = new Map<number, number>();
  for (const edge of edges) {
    const slots = new Set([...edge].filter((l) => (pagesOfKey.get(key(l)) ?? 0) >= 2).map(slot));
    for (const s of slots) repeatingAtSlot.set(s, (repeatingAtSlot.get(s) ?? 0) + 1);
  }
  const near = (counts: Map<number, number>, s: number) =>
    Math.max(...[s - 1, s, s + 1].map((t) => counts.get(t) ?? 0));
  const furniture = (l: PdfLine) => {
    const repeating = near(repeatingAtSlot, slot(l));
    const lined = near(pagesAtSlot, slot(l));
    return (
      BARE_PAGE_NUMBER.test(l.text) ||
      (repeating >= Math.min(3, pages.length) && lined * 2 > pages.length && repeating * 2 > lined)
    );
  };
  const kept = pages.map((lines, i) => lines.filter((l) => !edges[i].has(l) || !furniture(l)));
  const margin = textMargins(kept.flat());
  return kept.map((lines) => withColumnEdges(lines, margin));
}

/**
 * Whether an x is a margin at which the document's lines end: one in twenty of them or more
 * ends within a unit of it, as justified lines end at the right edge of their column.
 */
function textMargins(lines: PdfLine[]): (x: number) => boolean {
  const ends = new Map<number, number>();
  for (const l of lines) ends.set(Math.round(l.end), (ends.get(Math.round(l.end)) ?? 0) + 1);
  return (x) => {
    const at = Math.round(x);
    return (ends.get(at - 1) ?? 0) + (ends.get(at) ?? 0) + (ends.get(at + 1) ?? 0) >= 0.05 * lines.length;
  };
}

/**
 * Sets each column's edges from the lines left in it, so that a dropped page number no longer
 * widens it; nor does one overfull line, running more than 2.5 ems but less than a tenth of the
 * width past the others where they end at a margin of the document's text.
 */
function withColumnEdges(lines: PdfLine[], margin: (x: number) => boolean): PdfLine[] {
  const columns = new Map<string, PdfLine[]>();
  for (const l of lines) {
    const key = `${l.left}\u0000${l.right}`;
    columns.set(key, [...(columns.get(key) ?? []), l]);
  }
  for (const column of columns.values()) {
    const left = Math.min(...column.map((l) => l.x));
    const [longest, next] = column.map((l) => l.end).sort((a, b) => b - a);
    const em = Math.max(1, medianOf(column.map((l) => l.height)));
    const overfull = next !== undefined && longest - next > 2.5 * em && longest - next <= 0.1 * (next - left);
    const right = overfull && margin(next) ? next : longest;
    for (const l of column) Object.assign(l, { left, right });
  }
  return lines;
}

/**
 * Paragraphs from the document's lines, in order. A paragraph starts on a line indented from its
 * column's edge, after a short line, after a gap wider than the usual line spacing, where the font
 * size or weight changes, at a line opening with an entry label ("[12]") when the paragraph opened
 * with one, and at every heading line, which is a paragraph of its own (with the further line of
 * a numbered heading that wraps), and so is a line of a formula's loose glyphs, unless it stands
 * inside a running sentence. An indented line goes on the paragraph instead where the lines are
 * set with a hanging indent (see `hangsOn`). Lines join with a blank, except between two CJK
 * characters and after a hyphenated word.
 */
export function assembleParagraphs(lines: PdfLine[]): PdfBlock[] {
  const spacing = medianOf(
    lines.flatMap((l, i) => {
      const previous = lines[i - 1];
      if (!previous || previous.page !== l.page || previous.left !== l.left) return [];
      const d = previous.y - l.y;
      return d > 0 ? [d] : [];
    }),
  );
  const bodyHeight = medianOf(lines.map((l) => l.height)) || 10;
  const lineSpacing = spacing > 0 ? spacing : 1.2 * bodyHeight;

  const blocks: PdfBlock[] = [];
  let block: PdfBlock | null = null;
  /**
   * A paragraph of two lines or more that stopped inside a sentence where smaller type came
   * between (a footnote at the foot of the column, a figure's caption, a line of raised indices),
   * how many such blocks have followed it, and the width of its column.
   */
  let interrupted: { block: PdfBlock; since: number; width: number } | null = null;
  let reopened = false;
  const close = () => {
    if (block) {
      block.text = block.text.replace(/\s+/g, ' ').trim();
      if (block.text && !reopened) blocks.push(block);
      if (interrupted && block !== interrupted.block && block.height < 0.9 * interrupted.block.height) {
        interrupted = ++interrupted.since <= 3 ? interrupted : null;
      } else {
        const inSentence = MID_SENTENCE_END.test(block.text) || HYPHEN_BEFORE.test(block.text);
        interrupted =
          inSentence && !block.heading && block.lines > 1 && previous
            ? { block, since: 0, width: previous.right - previous.left }
            : null;
      }
    }
    block = null;
    reopened = false;
  };

  let previous: PdfLine | undefined;
  let previousHeading = false;
  /** The line before was a formula's loose glyphs, which stand as a paragraph of their own. */
  let previousFormula = false;
  /** The paragraph being read opened apart from the line above it: after a gap, in a new column or type. */
  let openedApart = true;
  /** The x of the indented further lines of the paragraph being read, where it hangs. */
  let hangingAt: number | null = null;
  /** Where the paragraph being read is a list item: the x of its mark and of its wrapped lines. */
  let item: { x: number; textAt: number | null } | null = null;
  lines.forEach((line, at) => {
    const text = line.text.trim();
    if (!text) return;
    const formula = FORMULA_GLYPHS.test(text);
    // Tall glyphs of a formula in the running text, drawn apart between two of its lines inside a
    // sentence, go on the paragraph; the next line is judged against the line before them.
    const next = lines[at + 1];
    if (
      formula &&
      !EQUATION_NUMBER.test(text) &&
      block &&
      previous &&
      !previousFormula &&
      !shortLine(previous) &&
      !SENTENCE_END.test((block as PdfBlock).text) &&
      !HYPHEN_BEFORE.test((block as PdfBlock).text) &&
      next &&
      [line, next].every((l) => l.page === previous!.page && l.left === previous!.left) &&
      previous.y - next.y <= 1.2 * lineSpacing
    ) {
      (block as PdfBlock).text += ' ' + text;
      return;
    }
    const continued = line.heading === -1;
    const heading = continued || (line.heading ?? 0) > 0 || prominentHeading(line, bodyHeight);
    const opensItem = ITEM_MARK.test(text);
    let hangs = false;
    let apart = true;
    let wrapsItem = false;
    let wrapsHeading = false;
    if (previous && block) {
      const b = block as PdfBlock;
      const before = b.text.trim();
      const em = Math.max(line.height, 1);
      const sameColumn = previous.page === line.page && previous.left === line.left;
      const newColumn = !sameColumn;
      const indent = indented(line) && line.x - line.left < 0.3 * (line.right - line.left);
      // A short line in the middle of a sentence goes on where the next line stands at its x and
      // runs full or ends the sentence (a long word that did not fit), unlike the rows of a table.
      const runsOn =
        MID_SENTENCE_END.test(before) &&
        /^\p{Ll}/u.test(text) &&
        Math.abs(line.x - previous.x) <= 0.3 * em &&
        (!shortLine(line) || SENTENCE_END.test(text));
      const short = shortLine(previous) && !OPEN_END.test(before) && !runsOn;
      // Below the line before, in its column or in a block under it (a float under the columns).
      const gap = previous.page === line.page && previous.y - line.y > 1.5 * lineSpacing;
      const resized = Math.abs(line.height - previous.height) > 0.15 * Math.min(line.height, previous.height);
      // A change of weight alone inside a running sentence is emphasis, not a new paragraph.
      const reweighted =
        line.bold !== previous.bold &&
        (shortLine(previous) || !(MID_SENTENCE_END.test(before) || HYPHEN_BEFORE.test(before)));
      const shape = resized || reweighted;
      apart = newColumn || gap || shape;
      const entry = ENTRY_LABEL.test(text) && ENTRY_LABEL.test(before);
      hangs =
        indent &&
        !short &&
        !gap &&
        !shape &&
        sameColumn &&
        hangsOn(b.lines, ENTRY_LABEL.test(before), previous, line, next, hangingAt, em);
      // An item's wrapped lines stand in from its mark, at the x of its text, under a full line.
      wrapsItem =
        item !== null &&
        sameColumn &&
        !shortLine(previous) &&
        !heading &&
        !opensItem &&
        !gap &&
        !resized &&
        (item.textAt === null
          ? line.x > item.x + 0.3 * em && line.x <= item.x + 4 * em
          : Math.abs(line.x - item.textAt) <= 0.3 * em);
      // A numbered heading that runs full goes on to a further line of its type while the whole
      // still reads as that heading; so does one broken by hand (perhaps after a colon) that opens
      // apart from the lines above and is centred over a further line of words, unlike the rows
      // of a centred table.
      const opening = before.replace(/[:：]$/, '');
      wrapsHeading =
        !heading &&
        !formula &&
        b.lines === 1 &&
        b.heading === 0 &&
        sameColumn &&
        !gap &&
        !shape &&
        standsOut(previous, bodyHeight) &&
        (!shortLine(previous) || (openedApart && centredOver(previous, line) && /^\p{L}/u.test(text))) &&
        numberDepth(opening) > 0 &&
        numberDepth(text) === 0 &&
        classifyHeading(opening) > 0 &&
        classifyHeading(joinLines(before, text)) === classifyHeading(opening);
      if (
        formula ||
        (!continued &&
          !hangs &&
          !wrapsItem &&
          !wrapsHeading &&
          (heading || previousHeading || previousFormula || indent || short || gap || shape || entry || opensItem))
      )
        close();
      else if (newColumn && SENTENCE_END.test(before) && indent) close();
    }
    // The interrupted paragraph goes on where a line of its type, in a column of its width and in
    // from no edge, carries on its sentence in lower case, on its page or the next.
    const resumed =
      !block &&
      interrupted !== null &&
      interrupted.since > 0 &&
      !heading &&
      !indented(line) &&
      /^\p{Ll}/u.test(text) &&
      line.page - interrupted.block.page <= 1 &&
      line.bold === interrupted.block.bold &&
      Math.abs(line.right - line.left - interrupted.width) <= 0.1 * interrupted.width &&
      Math.abs(line.height - interrupted.block.height) <= 0.05 * interrupted.block.height;
    if (resumed && interrupted) {
      block = interrupted.block;
      reopened = true;
      hangingAt = null;
      item = null;
      block.text = joinLines(block.text, text);
      block.lines++;
    } else if (!block) {
      openedApart = apart;
      hangingAt = null;
      item = opensItem ? { x: line.x, textAt: null } : null;
      block = {
        text: text,
        page: line.page,
        height: line.height,
        bold: line.bold,
        lines: 1,
        heading: Math.max(0, line.heading ?? 0),
        hanging: false,
      };
    } else {
      const b = block as PdfBlock;
      b.text = joinLines(b.text, text);
      b.lines++;
      if (hangs) {
        b.hanging = true;
        hangingAt = line.x;
      }
      if (wrapsItem && item) item.textAt = line.x;
    }
    previous = line;
    previousHeading = heading || wrapsHeading;
    previousFormula = formula;
  });
  close();
  mendLineHyphens(blocks);
  return blocks;
}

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
/** Stands for a hyphen at the end of a line inside a word, until the words of the document decide. */
const LINE_HYPHEN = '\uE000';
const HYPHEN_BEFORE = /\p{Ll}-$/u;
const HYPHENATED_AT_LINE_END = /([\p{L}]+(?:-[\p{L}]+)*)\uE000([\p{L}]+(?:-[\p{L}]+)*)/gu;
const HYPHENATED_WORD = /[\p{L}]+(?:-[\p{L}]+)*/gu;

/** Joins a further line to a paragraph, marking a line-end hyphen between lower-case letters. */
function joinLines(before: string, after: string): string {
  if (HYPHEN_BEFORE.test(before) && /^\p{Ll}/u.test(after)) return before.slice(0, -1) + LINE_HYPHEN + after;
  return before + joiner(before, after) + after;
}

/**
 * Settles the hyphens marked at line ends: the word is joined where the document spells it so
 * elsewhere, or does not spell it with the hyphen; the hyphen stays in a compound written with it
 * elsewhere ("state-of-the-art").
 */
function mendLineHyphens(blocks: PdfBlock[]) {
  const marked = blocks.filter((b) => b.text.includes(LINE_HYPHEN));
  if (marked.length === 0) return;
  const words = new Set<string>();
  for (const b of blocks) {
    for (const [word] of b.text.replaceAll(LINE_HYPHEN, ' ').matchAll(HYPHENATED_WORD)) words.add(word.toLowerCase());
  }
  for (const b of marked) {
    b.text = b.text.replace(HYPHENATED_AT_LINE_END, (_, head: string, tail: string) => {
      const joined = (head + tail).toLowerCase();
      const kept = `${head}-${tail}`;
      return words.has(joined) || !words.has(kept.toLowerCase()) ? head + tail : kept;
    });
  }
}

const emOf = (line: PdfLine) => Math.max(line.height, 1);
/** The line starts in from its column's edge. */
const indented = (line: PdfLine) => line.x - line.left > 0.8 * emOf(line);
/** The line ends well before its column's right edge. */
const shortLine = (line: PdfLine) => line.end < line.right - 2.5 * emOf(line);
/** Two lines in from their column's edge, their middles within an em of each other, as centred lines stand. */
const centredOver = (upper: PdfLine, lower: PdfLine) =>
  indented(upper) && indented(lower) && Math.abs(upper.x + upper.end - lower.x - lower.end) <= 2 * emOf(upper);

/**
 * Whether an indented line goes on the paragraph above it as a further line of a hanging indent
 * (an author–year entry, or an entry whose label hangs out): its paragraph's one line so far starts
 * at the column's edge and runs full, or an earlier further line stands at the same x; and the
 * paragraph opens with an entry label ("[12]"), or the line is followed the way further lines are:
 * by another one at its x (it runs full itself) or, as the entry's last line, by the next entry at
 * the edge. A normal paragraph's indented first line is followed by lines at the edge and runs full.
 */
function hangsOn(
  linesSoFar: number,
  labelled: boolean,
  previous: PdfLine,
  line: PdfLine,
  next: PdfLine | undefined,
  hangingAt: number | null,
  em: number,
) {
  const started =
    hangingAt === null ? linesSoFar === 1 && !indented(previous) : Math.abs(line.x - hangingAt) <= 0.3 * em;
  if (!started) return false;
  if (labelled) return true;
  const nextInColumn = next && next.page === line.page && next.left === line.left ? next : undefined;
  if (!nextInColumn) return shortLine(line);
  if (Math.abs(nextInColumn.x - line.x) <= 0.3 * em) return !shortLine(line);
  return shortLine(line) && !indented(nextInColumn);
}

/** What goes between two joined lines: nothing between CJK characters or after a hyphen. */
export function joiner(before: string, after: string): string {
  if (HYPHENATED.test(before)) return '';
  if (OPEN_WEB_ADDRESS.test(before) && /^[\p{Ll}\d]/u.test(after)) return '';
  if (CJK.test(before.slice(-1)) && CJK.test(after[0])) return '';
  return ' ';
}

/** A line set larger or bolder than the body text. */
const standsOut = (line: PdfLine, bodyHeight: number) => line.height > 1.1 * bodyHeight || line.bold;

/** A line set larger or bolder than the body text, shaped like a numbered heading. */
function prominentHeading(line: PdfLine, bodyHeight: number): boolean {
  if (!standsOut(line, bodyHeight)) return false;
  return classifyHeading(line.text) > 0 || /^(chapter|part)\s+\S+$/i.test(line.text.trim());
}

/** The element at index floor(n / 2) of the values in ascending order; 0 for none. */
export function medianOf(values: number[]): number {
  if (values.length === 0) return 0;
  return values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
}
