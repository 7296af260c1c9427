/**
 * Columns and regions: the gutter that splits a two-column page (or a stretch of it under or over
 * a float across both columns), and the lines of a page in reading order by it.
 */
import { assembleLines, lineTolerance, pieceHeight } from './lines';
import { medianOf } from './measures';
import type { PdfLine, TextPiece } from './records';

/** A page with fewer non-blank pieces than this is read as one column. */
const FEWEST_PIECES_FOR_COLUMNS = 40;
/** The gutter is sought in bins this many units wide. */
const BIN_WIDTH = 2;
/** A gutter stands between these parts of the page's width. */
const GUTTER_FROM = 0.35;
const GUTTER_TO = 0.65;
/** A gutter is this many bins (8 units) wide or more. */
const NARROWEST_GUTTER_BINS = 4;
/** An em is taken as this many units at least, however small the type the pieces report. */
const LEAST_EM = 4;
/** A free stretch lower than this many ems is too short to hold columns of rows on both sides. */
const SHORTEST_STRETCH_EMS = 3;
/** A gutter runs over this part of the body's height or more… */
const TALL_STRETCH = 0.5;
/** …or, on a title page, over this part of it under the title block. */
const TALL_STRETCH_UNDER_TITLE = 0.3;
/** Columns beside a float across both of them run over this part of the body's height or more. */
const REGION_STRETCH = 0.25;
/** Pieces are counted in rows this many units high, so that a line's raised and lowered pieces stay in one. */
const ROW_HEIGHT = 5;
/** A column of lines has this many rows or more. */
const FEWEST_COLUMN_ROWS = 5;
/** A column of lines is this part of the page wide or more… */
const NARROWEST_COLUMN = 0.2;
/** …and a column of text beside a float this part. */
const NARROWEST_TEXT_COLUMN = 0.3;
/** A row starts at its column's left edge, or runs to its right edge, within this many ems. */
const EDGE_REACH_EMS = 3;
/** Rows start at one x within this many ems. */
const SAME_START_EMS = 1;
/** A row of text runs on without a gap wider than this many ems, unlike the cells of a table. */
const WIDEST_WORD_GAP_EMS = 2;
/** Two columns of text beside a float are of like width: the narrower this part of the wider or more. */
const LIKE_WIDTH = 0.7;
/** A column that stops short starts level with the other: their tops within this many ems. */
const LEVEL_TOPS_EMS = 2;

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
  if (placed.length < FEWEST_PIECES_FOR_COLUMNS) return null;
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
  const binCount = Math.max(0, Math.ceil(pageWidth / BIN_WIDTH));
  const first = Math.floor((GUTTER_FROM * pageWidth) / BIN_WIDTH);
  const last = Math.min(binCount - 1, Math.floor((GUTTER_TO * pageWidth) / BIN_WIDTH));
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
  const fewestRows = SHORTEST_STRETCH_EMS * Math.max(LEAST_EM, medianOf(heights));

  // For every bin of the search range: the tallest stretch of the body that no piece crosses
  // there and that has text on both sides of the bin.
  const crossing: number[][] = Array.from({ length: last - first + 1 }, () => []);
  for (const p of placed) {
    const x = p.transform[4];
    const end = x + Math.max(0, p.width ?? 0);
    const from = Math.max(first, Math.floor(x / BIN_WIDTH));
    const to = Math.min(last, Math.floor(end / BIN_WIDTH));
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
    const x = (first + i) * BIN_WIDTH;
    // Most of the body, or on a title page the whole of it under the title block, which is then
    // also the height a short column is measured against.
    const underTitle = titlePage && bestBottom < bottom;
    const tall = best >= TALL_STRETCH * bodyHeight || (underTitle && best >= TALL_STRETCH_UNDER_TITLE * bodyHeight);
    const reach = underTitle ? best : bodyHeight;
    if (tall && columnsBeside(x, bestBottom, best, reach)) free[i] = 1;
    // A float spanning both columns stands at the top or the foot of the page; a stretch closed
    // in by full-width lines above and below is a table set in a column of text.
    else if (
      best >= REGION_STRETCH * bodyHeight &&
      (bestBottom < bottom || bestBottom + best >= top) &&
      columnsBeside(x, bestBottom, best, best, true)
    )
      freeRegion[i] = 1;
  }

  const band = longestRun(free);
  if (band.length >= NARROWEST_GUTTER_BINS)
    return { page: (first + band.start + band.length / 2) * BIN_WIDTH, region: null };
  const regionBand = longestRun(freeRegion);
  if (regionBand.length < NARROWEST_GUTTER_BINS) return null;
  const stretch = stretches[regionBand.start + Math.floor(regionBand.length / 2)];
  const region: Stretch = {
    x: (first + regionBand.start + regionBand.length / 2) * BIN_WIDTH,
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
  const left = new Map<number, [number, number][]>();
  const right = new Map<number, [number, number][]>();
  const heights: number[] = [];
  for (const p of pieces) {
    const y = p.transform[5];
    if (y < bottom || y > top) continue;
    const start = p.transform[4];
    const end = start + Math.max(0, p.width ?? 0);
    const side = start < x ? left : right;
    const row = Math.round(y / ROW_HEIGHT);
    const cells = side.get(row);
    if (cells) cells.push([start, end]);
    else side.set(row, [[start, end]]);
    heights.push(p.height || 0);
  }
  const em = Math.max(LEAST_EM, medianOf(heights));
  /** The span of rows a side covers, or null where they are no column of lines. */
  const column = (rows: Map<number, [number, number][]>) => {
    const ys = [...rows.keys()];
    if (ys.length < FEWEST_COLUMN_ROWS) return null;
    const spans = [...rows.values()].map((row) => row.sort((a, b) => a[0] - b[0]));
    let from = Infinity;
    let to = -Infinity;
    for (const row of spans) {
      from = Math.min(from, row[0][0]);
      for (const cell of row) to = Math.max(to, cell[1]);
    }
    if (to - from < (textColumns ? NARROWEST_TEXT_COLUMN : NARROWEST_COLUMN) * pageWidth) return null;
    const starts = spans.map((row) => row[0][0]);
    const aligned = Math.max(
      starts.filter((x0) => x0 - from <= EDGE_REACH_EMS * em).length,
      ...starts.map((x0) => starts.filter((x1) => Math.abs(x1 - x0) <= SAME_START_EMS * em).length),
    );
    const runOn = spans.filter((row) => {
      let end = row[0][1];
      for (const [start, stop] of row) {
        if (start - end > WIDEST_WORD_GAP_EMS * em) return false;
        end = Math.max(end, stop);
      }
      return true;
    }).length;
    if (aligned * 2 < spans.length || runOn * 3 < spans.length * 2) return null;
    const full = spans.filter((row) => row.some((cell) => cell[1] >= to - EDGE_REACH_EMS * em)).length;
    if (textColumns && full * 2 < spans.length) return null;
    return {
      top: Math.max(...ys) * ROW_HEIGHT,
      height: (Math.max(...ys) - Math.min(...ys)) * ROW_HEIGHT,
      width: to - from,
    };
  };
  const l = column(left);
  const r = column(right);
  if (!l || !r || Math.max(l.height, r.height) < (top - bottom) / 2) return false;
  if (textColumns && Math.min(l.width, r.width) < LIKE_WIDTH * Math.max(l.width, r.width)) return false;
  return Math.min(l.height, r.height) >= reach / 2 || Math.abs(l.top - r.top) <= LEVEL_TOPS_EMS * em;
}

/**
 * The lines of one page in reading order. With a gutter, the page is cut into horizontal bands:
 * a band whose pieces all keep to one side of the gutter is read left column first, then right;
 * a band crossing it (a title block, a wide figure) is read as it stands. Without one, a stretch
 * of columns under or over a full-width block (a float and its caption) is read by its own
 * gutter, and what stands above and below it is read the same way; where that finds no gutter
 * of its own (the columns' last few lines under the float), it is read by the stretch's, so that
 * no line joins pieces across it.
 */
export function layoutPage(pieces: TextPiece[], pageWidth: number, page: number): PdfLine[] {
  const placed = pieces.filter((p) => p.str.trim());
  if (placed.length < FEWEST_PIECES_FOR_COLUMNS) return assembleLines(placed, page);
  return readRegion(placed, pageWidth, page, page === 1);
}

/** Reads a set of pieces by its own gutter, else by `gutter`, the one of the stretch beside it. */
function readRegion(
  placed: TextPiece[],
  pageWidth: number,
  page: number,
  titlePage: boolean,
  gutter?: number,
): PdfLine[] {
  const found = searchGutter(placed, pageWidth, titlePage);
  if (!found) return gutter === undefined ? assembleLines(placed, page) : readBands(placed, gutter, page);
  if (found.page !== undefined) return readBands(placed, found.page, page);
  const { x, bottom, top } = found.region;
  const at = (p: TextPiece) => p.transform[5];
  return [
    ...readRegion(
      placed.filter((p) => at(p) > top),
      pageWidth,
      page,
      false,
      x,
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
      x,
    ),
  ];
}

/** Reads bands of pieces top down: across the gutter as they stand, else left of it, then right. */
function readBands(placed: TextPiece[], gutter: number, page: number): PdfLine[] {
  const crosses = (p: TextPiece) => p.transform[4] < gutter && p.transform[4] + Math.max(0, p.width ?? 0) > gutter;
  // Bands: runs of pieces, top down, that either cross the gutter or keep to its sides.
  const sorted = [...placed].sort((a, b) => b.transform[5] - a.transform[5]);
  const crossingYs = sorted.filter(crosses).map((p) => p.transform[5]);
  const tolerance = lineTolerance(sorted.map(pieceHeight));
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
