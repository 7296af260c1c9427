/**
 * Page furniture: running heads and feet and page numbers left out of the text, and the edges of
 * each column set from the lines that stay in it.
 */
import { medianOf } from './measures';
import type { PdfLine } from './records';

/** A bare page number, perhaps between dashes: "12", "- iv -". */
const BARE_PAGE_NUMBER = /^[-–—\s]*([0-9]{1,4}|[ivxlc]{1,7})[-–—\s]*$/i;
/** Furniture stands in this many lines, by height, at the top and at the foot of a page. */
const EDGE_LINES = 2;
/** Lines within this many units of height stand at one height on their pages. */
const SLOT_HEIGHT = 2;
/** Furniture repeats, digits aside, on this many pages at least (or on all of a shorter document). */
const FURNITURE_PAGES = 3;
/** A margin at which lines end is where this part of the document's lines or more end. */
const MARGIN_SHARE = 0.05;
/** An overfull line runs more than this many ems past the others… */
const OVERFULL_EMS = 2.5;
/** …but by less than this part of their width. */
const MOST_OVERFULL = 0.1;

/**
 * Drops page furniture from the top and bottom lines of each page (running heads and feet, page
 * numbers): the lines at a height where most pages have a top or bottom line and most of those
 * lines repeat, digits aside, on other pages (on three pages at least); and bare page numbers. The
 * first lines of the text, of which only a few repeat by chance ("}" of a listing), stay.
 */
export function removeFurniture(pages: PdfLine[][]): PdfLine[][] {
  const edges = pages.map((lines) => {
    const ys = [...new Set(lines.map((l) => l.y))].sort((a, b) => b - a);
    const keep = new Set([...ys.slice(0, EDGE_LINES), ...ys.slice(-EDGE_LINES)]);
    return new Set(lines.filter((l) => keep.has(l.y)));
  });
  const slot = (l: PdfLine) => Math.round(l.y / SLOT_HEIGHT);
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
      (repeating >= Math.min(FURNITURE_PAGES, pages.length) && lined * 2 > pages.length && repeating * 2 > lined)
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
    return (ends.get(at - 1) ?? 0) + (ends.get(at) ?? 0) + (ends.get(at + 1) ?? 0) >= MARGIN_SHARE * lines.length;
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
    const overfull =
      next !== undefined && longest - next > OVERFULL_EMS * em && longest - next <= MOST_OVERFULL * (next - left);
    const right = overfull && margin(next) ? next : longest;
    for (const l of column) Object.assign(l, { left, right });
  }
  return lines;
}
