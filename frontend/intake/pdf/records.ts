/** The records the PDF reader's steps hand on: text pieces, lines and paragraphs. */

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
