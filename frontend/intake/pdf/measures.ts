/** Measures of set type that several steps of the PDF reader judge lines by. */
import type { PdfLine } from './records';

/** The height taken for type whose size is unknown (no lines, no height reported). */
export const DEFAULT_TYPE_HEIGHT = 10;
/** Type this much larger than the body's stands out, as a heading's or a title's does. */
const LARGER_THAN_BODY = 1.1;
/** Heights that differ by no more than this part of the smaller are one size of type. */
export const SAME_SIZE = 0.15;
/** A line starting more than this many ems in from its column's edge is indented. */
const INDENT_EMS = 0.8;
/** A line ending more than this many ems before its column's right edge is short, unlike a full one. */
const SHORT_LINE_EMS = 2.5;
/** Two lines whose middles are at most this many ems apart are centred over each other. */
const CENTRED_EMS = 1;

/** The element at index floor(n / 2) of the values in ascending order; 0 for none. */
export function medianOf(values: readonly number[]): number {
  if (values.length === 0) return 0;
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
}

/** The height most lines of the text are set in. */
export const bodyHeightOf = (lines: readonly PdfLine[]) => medianOf(lines.map((l) => l.height)) || DEFAULT_TYPE_HEIGHT;

/** Two heights of one size of type. */
export const sameSize = (a: number, b: number) => Math.abs(a - b) <= SAME_SIZE * Math.min(a, b);

/** A height set larger than the body text. */
export const largerThanBody = (height: number, bodyHeight: number) => height > LARGER_THAN_BODY * bodyHeight;

/** A line or paragraph set larger or bolder than the body text. */
export const standsOut = (shape: { height: number; bold: boolean }, bodyHeight: number) =>
  largerThanBody(shape.height, bodyHeight) || shape.bold;

export const emOf = (line: PdfLine) => Math.max(line.height, 1);

/** The line starts in from its column's edge. */
export const indented = (line: PdfLine) => line.x - line.left > INDENT_EMS * emOf(line);

/** The line ends well before its column's right edge. */
export const shortLine = (line: PdfLine) => line.end < line.right - SHORT_LINE_EMS * emOf(line);

/** Two lines in from their column's edge, their middles within an em of each other, as centred lines stand. */
export const centredOver = (upper: PdfLine, lower: PdfLine) =>
  indented(upper) &&
  indented(lower) &&
  Math.abs(upper.x + upper.end - lower.x - lower.end) <= 2 * CENTRED_EMS * emOf(upper);
