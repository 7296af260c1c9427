/**
 * The table of contents, known by Word's contents styles or by a TOC field: a first heading over it
 * that it does not list is the document's title, not a chapter.
 */
import { CONTENTS_HEADING, namesNoChapter } from './headings';
import { isHeading, type DocxParagraph } from './paragraph';
import { attribute, enclosingParagraph } from './wordml';

/** A field that builds a table of contents: `TOC \o "1-3" \h`. */
const TOC_FIELD = /^\s*TOC\b/;

/**
 * A first heading followed by a table of contents before the next heading of its level is the
 * document's title set in a heading style, unless the contents list it (then it is a chapter) or
 * a paragraph in the Title style comes before it. The contents' own heading belongs to them.
 */
export function findContentsTitle(paragraphs: DocxParagraph[], ns: string) {
  const first = paragraphs.findIndex(isHeading);
  if (first < 0) return;
  const heading = paragraphs[first];
  if (namesNoChapter(heading.text)) return;
  if (paragraphs.slice(0, first).some((p) => p.style.title && p.text)) return;
  const fields = contentsFields(heading.element.ownerDocument, ns);
  const lines: string[] = [];
  let contents = false;
  for (let k = first + 1; k < paragraphs.length; k++) {
    const p = paragraphs[k];
    if (endsSection(p, heading.level)) break;
    if (p.toc) lines.push(p.text);
    contents ||= p.toc || fields.has(p.element);
  }
  if (!contents || lines.some((line) => line.includes(heading.text))) return;
  heading.level = 0;
  heading.headingTitle = true;
}

/** A heading at `level` or above ends the section before it; the contents' own heading does not. */
const endsSection = (p: DocxParagraph, level: number) =>
  p.level >= 1 && p.level <= level && !CONTENTS_HEADING.test(p.text);

/** The paragraphs that hold the start of a TOC field, as a field code or as a simple field. */
function contentsFields(tree: Document, ns: string): Set<Element> {
  const found = new Set<Element>();
  const add = (codes: HTMLCollectionOf<Element>, code: (e: Element) => string) => {
    for (let k = 0; k < codes.length; k++) {
      if (!TOC_FIELD.test(code(codes[k]))) continue;
      const paragraph = enclosingParagraph(codes[k], ns);
      if (paragraph) found.add(paragraph);
    }
  };
  add(tree.getElementsByTagNameNS(ns, 'instrText'), (e) => e.textContent ?? '');
  add(tree.getElementsByTagNameNS(ns, 'fldSimple'), (e) => attribute(e, ns, 'instr'));
  return found;
}
