/**
 * Rebuilding reading order from the positions of a PDF's text pieces: columns, lines, paragraphs
 * and the shape of headings. Pure functions; the PDF reader feeds them what the PDF library reports.
 */

/** One text item as the PDF library reports it, in page units at scale 1, y growing upwards. */
export interface TextPiece {
  str: string;
  /** Six numbers: [3] vertical scale, [4] x, [5] y. */
  transform: number[];
  height: number;
}

export interface PdfLine {
  /** From 1. */
  page: number;
  /** y of the line's first piece. */
  y: number;
  /** x of the piece joined last. */
  x: number;
  /** Height of the line's first piece. */
  height: number;
  text: string;
}

interface PlacedPiece {
  x: number;
  y: number;
  h: number;
  s: string;
}

const LEVEL_1_SHAPE = /^(第[一二三四五六七八九十百]+[章篇]|[一二三四五六七八九十]+、|\d{1,2}[.、]\s*\S)/;
const LEVEL_2_SHAPE = /^\d{1,2}\.\d{1,2}[\s、.]/;
const MATTER_HEADING = /^(参考文献|references|致谢|附录|摘要|abstract|关键词|keywords)\s*[:：]?$/i;
const SENTENCE_END = /[。！？；：.!?;:]$/;
const CLOSING_PARENTHESIS = /[）)]$/;
const ASCII_ALNUM = /[A-Za-z0-9]/;

/** Heading level by the shape of the text: 2, 1, or 0 for body text. */
export function classifyHeading(text: string): number {
  const t = text.trim();
  if (t.length > 40) return 0;
  if (LEVEL_2_SHAPE.test(t)) return 2;
  if (LEVEL_1_SHAPE.test(t) || MATTER_HEADING.test(t)) return 1;
  return 0;
}

/**
 * The x that splits a two-column page: the middle of the widest band, between 35% and 65% of the
 * width, where no piece starts. Only starting x counts, so text running across the band does not fill it.
 */
export function findColumnGutter(xs: number[], pageWidth: number): number | null {
  if (xs.length < 40) return null;
  const counts = new Uint32Array(Math.max(0, Math.ceil(pageWidth / 2)));
  for (const x of xs) {
    const bin = Math.floor(x / 2);
    if (bin >= 0 && bin < counts.length) counts[bin]++;
  }
  let bestStart = 0;
  let bestLength = 0;
  let runStart = 0;
  let runLength = 0;
  const last = Math.floor((0.65 * pageWidth) / 2);
  for (let bin = Math.floor((0.35 * pageWidth) / 2); bin <= last; bin++) {
    if (counts[bin]) {
      runLength = 0;
      continue;
    }
    if (runLength === 0) runStart = bin;
    runLength++;
    if (runLength > bestLength) {
      bestStart = runStart;
      bestLength = runLength;
    }
  }
  if (bestLength < 4) return null;
  return (bestStart + bestLength / 2) * 2;
}

const roundTenth = (v: number) => Math.round(v * 10) / 10;

/** The lines of one column (or of a whole page): pieces grouped by y, top of the page first. */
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
    placed.push({ x, y, h: piece.height || Math.abs(piece.transform[3]) || 10, s: piece.str });
  }
  if (placed.length === 0) return [];

  placed.sort((a, b) => b.y - a.y || a.x - b.x);
  const tolerance = Math.max(1.5, 0.45 * (medianOf(placed.map((p) => p.h)) || 10));

  const lines: PdfLine[] = [];
  for (const piece of placed) {
    const line = lines[lines.length - 1];
    if (line && Math.abs(piece.y - line.y) <= tolerance) {
      const gap =
        piece.x - line.x > 0.8 * piece.h && ASCII_ALNUM.test(line.text.slice(-1)) && ASCII_ALNUM.test(piece.s[0]);
      line.text += (gap ? ' ' : '') + piece.s;
      line.x = piece.x;
    } else {
      lines.push({ page, y: piece.y, x: piece.x, height: piece.h, text: piece.s });
    }
  }
  return lines;
}

/** Paragraphs from the document's lines, in order; every heading line is a paragraph of its own. */
export function assembleParagraphs(lines: PdfLine[]): string[] {
  const median = medianOf(lines.map((l) => l.height)) || 10;
  const paragraphs: string[] = [];
  let buffer = '';
  const close = () => {
    const text = buffer.replace(/\s+/g, ' ').trim();
    if (text) paragraphs.push(text);
    buffer = '';
  };

  let previous: PdfLine | undefined;
  for (const line of lines) {
    const text = line.text.trim();
    if (!text) continue;
    const heading = classifyHeading(text) > 0;
    if (previous) {
      const before = previous.text.trim();
      if (
        line.page !== previous.page ||
        previous.y - line.y > 1.9 * median ||
        heading ||
        (line.x - previous.x > 1.2 * median && (SENTENCE_END.test(before) || CLOSING_PARENTHESIS.test(before)))
      ) {
        close();
      }
    }
    buffer += text;
    previous = line;
    if (heading) close();
  }
  close();
  return paragraphs;
}

/** The element at index floor(n / 2) of the values in ascending order; 0 for none. */
function medianOf(values: number[]): number {
  if (values.length === 0) return 0;
  return values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
}
