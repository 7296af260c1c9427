/** One `w:p` as the reader found it, and how its type looks, read when asked for. */
import type { StyleFacts } from './styles';
import { isOn, value } from './wordml';

/** Headings below this level are body text to the counts and to the reference list. */
export const DEEPEST_HEADING = 3;
/** A letter or digit of any script: only a run with one sets the paragraph's look. */
const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;

/** One `w:p` as the reader found it. */
export interface DocxParagraph {
  element: Element;
  /** The paragraph's own text (a text box inside it is not), white space collapsed and trimmed. */
  text: string;
  /** 1 to 9, counted from the document's top level; 0 for body text. */
  level: number;
  /** The level comes from the shape of its text alone, not from a style or outline level. */
  shaped: boolean;
  /** The table row it stands in, if any, and the cell. */
  row: Element | null;
  cell: Element | null;
  /** The text box it stands in (the nearest `w:txbxContent`), if any. */
  box: Element | null;
  style: StyleFacts;
  /** It is a line of a table of contents. */
  toc: boolean;
  /** It was the document's only top-level heading, at its start, over lower ones: the title. */
  headingTitle: boolean;
  /** Its first line hangs out left of the rest. */
  hanging: boolean;
  /** Its own alignment, when it sets one. */
  centred?: boolean;
  /** How it looks, read when asked for (only the title and bold headings need it). */
  look?: Look;
}

interface Look {
  /** The largest type of its text, in half-points. */
  size: number;
  /** Every run of its text is bold. */
  bold: boolean;
  centred: boolean;
}

/** A heading of the levels that count: 1 to DEEPEST_HEADING. */
export const isHeading = (p: { level: number }) => p.level >= 1 && p.level <= DEEPEST_HEADING;

/** White space collapsed to single blanks and trimmed, as every text of the record is. */
export const collapse = (text: string) => text.replace(/\s+/g, ' ').trim();

/** Reads a paragraph's type from its runs: the largest size and whether all of it is bold. */
export function lookOf(paragraph: DocxParagraph, ns: string): Look {
  if (paragraph.look) return paragraph.look;
  const { style } = paragraph;
  let size = 0;
  let bold = true;
  const runs = paragraph.element.getElementsByTagNameNS(ns, 'r');
  for (let k = 0; k < runs.length; k++) {
    let runSize = style.size;
    let runBold = style.bold;
    let text = '';
    for (let c = runs[k].firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName === 'rPr') {
        for (let p = c.firstElementChild; p; p = p.nextElementSibling) {
          if (p.localName === 'sz') runSize = Number.parseInt(value(p, ns), 10) || runSize;
          else if (p.localName === 'b') runBold = isOn(p, ns);
        }
      } else if (c.localName === 't') text += c.textContent ?? '';
    }
    // Punctuation alone (a dash before a bold heading) does not set the paragraph's look.
    if (!LETTER_OR_DIGIT.test(text)) continue;
    size = Math.max(size, runSize);
    bold &&= runBold;
  }
  paragraph.look = {
    size: size || style.size,
    bold: size > 0 && bold,
    centred: paragraph.centred ?? style.centred,
  };
  return paragraph.look;
}
