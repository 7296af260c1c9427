/** Text pieces and lines as the layout steps take them, for their tests. */
import type { PdfLine, TextPiece } from './records';

/** A piece whose width is 0.6 em a character, as the test font sets it. */
export const piece = (
  str: string,
  x: number,
  y: number,
  height = 10,
  width = str.length * 0.6 * height,
): TextPiece => ({
  str,
  transform: [height, 0, 0, height, x, y],
  height,
  width,
});

/** A line of a column from x 50 to 450; `end` defaults to the full width. */
export const line = (text: string, y: number, options: Partial<PdfLine> = {}): PdfLine => ({
  page: 1,
  x: 50,
  y,
  end: 450,
  height: 10,
  bold: false,
  text,
  left: 50,
  right: 450,
  ...options,
});
