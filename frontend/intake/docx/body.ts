/**
 * The body walk: every `w:p` of word/document.xml in document order, with its text, where it
 * stands (table cell, text box), its style and its heading level.
 */
import { findContentsTitle } from './contents';
import { findTopLevel, keepReferenceEntries, shapeLevel } from './headings';
import { collapse, type DocxParagraph } from './paragraph';
import { styledLevel, TOC_STYLE, type StyleTable } from './styles';
import { attribute, enclosingParagraph, value, wordNamespace } from './wordml';

/** Markup compatibility: `mc:Fallback` repeats the content of its `mc:Choice` for older readers. */
const MC_NS = 'http://schemas.openxmlformats.org/markup-compatibility/2006';

export interface Body {
  /** The document's WordprocessingML namespace. */
  ns: string;
  paragraphs: DocxParagraph[];
  /** Pictures: `w:drawing` and `w:pict` elements. */
  figures: number;
}

/**
 * The paragraphs in document order. A text box's paragraphs follow the paragraph that anchors it,
 * once (the VML copy under `mc:Fallback` is skipped), and its text stays out of the anchor's.
 * The browser's own element lists do the searching, so that only the elements read get script
 * wrappers: that keeps the reader close to the cost of parsing.
 */
export function readBody(tree: Document, styles: StyleTable): Body {
  const root = tree.documentElement;
  const ns = wordNamespace(root);
  const paragraphs: DocxParagraph[] = [];
  if (root?.namespaceURI !== ns) return { ns, paragraphs, figures: 0 };
  const walked = paragraphsToWalk(root, ns);
  const texts = runTexts(root, ns, walked);
  const elements = root.getElementsByTagNameNS(ns, 'p');
  for (let k = 0; k < elements.length; k++) {
    const element = elements[k];
    let row: Element | null = null;
    let cell: Element | null = null;
    let box: Element | null = null;
    let fallback = false;
    for (let up = element.parentElement; up && up !== root; up = up.parentElement) {
      const name = up.localName;
      if (name === 'tr') row ??= up;
      else if (name === 'tc') cell ??= up;
      else if (name === 'txbxContent') box ??= up;
      else if (name === 'Fallback' && up.namespaceURI === MC_NS) fallback = true;
    }
    if (fallback) continue;

    let styleId = '';
    let outline = -1;
    let centred: boolean | undefined;
    let hanging = false;
    const pPr = element.firstElementChild;
    if (pPr?.localName === 'pPr') {
      for (let c = pPr.firstElementChild; c; c = c.nextElementSibling) {
        switch (c.localName) {
          case 'pStyle':
            styleId = value(c, ns).trim();
            break;
          case 'outlineLvl': {
            const v = Number.parseInt(value(c, ns), 10);
            if (!Number.isNaN(v)) outline = v;
            break;
          }
          case 'jc':
            centred = value(c, ns) === 'center';
            break;
          case 'ind':
            hanging = Number.parseInt(attribute(c, ns, 'hanging'), 10) > 0;
        }
      }
    }
    const found = styleId ? styles.lookup(styleId) : undefined;
    const style = found ?? styles.base;
    const toc = found ? found.toc : TOC_STYLE.test(styleId);
    const text = collapse(walked.has(element) ? walkedText(element, ns) : (texts.get(element) ?? ''));
    let level = 0;
    let shaped = false;
    // Only the body's own text may be a heading: no table cell, text box or contents line.
    if (text && !row && !box && !toc) {
      level = styledLevel(styleId, style, outline);
      if (level === 0) {
        level = shapeLevel(text);
        shaped = level > 0;
      }
    }
    paragraphs.push({
      element,
      text,
      level,
      shaped,
      row,
      cell,
      box,
      style,
      toc,
      headingTitle: false,
      hanging,
      centred,
    });
  }
  keepReferenceEntries(paragraphs);
  findContentsTitle(paragraphs, ns);
  findTopLevel(paragraphs, ns);
  const figures = root.getElementsByTagNameNS(ns, 'drawing').length + root.getElementsByTagNameNS(ns, 'pict').length;
  return { ns, paragraphs, figures };
}

/**
 * The paragraphs that hold a line break, a tab or a text box, found in one pass over the document:
 * only these need their runs walked, the others are read from their `w:t` alone.
 */
function paragraphsToWalk(root: Element, ns: string): Set<Element> {
  const walked = new Set<Element>();
  for (const name of ['br', 'tab', 'txbxContent']) {
    const found = root.getElementsByTagNameNS(ns, name);
    for (let k = 0; k < found.length; k++) {
      const paragraph = enclosingParagraph(found[k], ns);
      if (paragraph) walked.add(paragraph);
    }
  }
  return walked;
}

/**
 * The joined `w:t` texts of every paragraph that needs no walk, from one pass over the document's
 * `w:t` elements: each belongs to the nearest paragraph around it.
 */
function runTexts(root: Element, ns: string, walked: Set<Element>): Map<Element, string> {
  const texts = new Map<Element, string>();
  const runs = root.getElementsByTagNameNS(ns, 't');
  for (let k = 0; k < runs.length; k++) {
    const paragraph = enclosingParagraph(runs[k], ns);
    if (!paragraph || walked.has(paragraph)) continue;
    texts.set(paragraph, (texts.get(paragraph) ?? '') + (runs[k].textContent ?? ''));
  }
  return texts;
}

/** A paragraph's own text, walked: a blank for each `w:br` and `w:tab`, text boxes and VML copies left out. */
function walkedText(paragraph: Element, ns: string): string {
  let text = '';
  const visit = (parent: Element) => {
    for (let node = parent.firstElementChild; node; node = node.nextElementSibling) {
      if (node.namespaceURI === MC_NS) {
        if (node.localName !== 'Fallback') visit(node);
      } else if (node.namespaceURI === ns) {
        switch (node.localName) {
          case 't':
            text += node.textContent ?? '';
            break;
          case 'br':
          case 'tab':
            text += ' ';
            break;
          case 'pPr':
          case 'rPr':
          case 'txbxContent':
            break;
          default:
            visit(node);
        }
      }
    }
  };
  visit(paragraph);
  return text;
}
