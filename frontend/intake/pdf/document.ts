/**
 * Reading the document through the PDF library: each page's text pieces, their radicals read as
 * ideographs, into lines, items and painted images counted, then the outline and the metadata title.
 */
import { OPS, type PDFDocumentProxy, type PDFPageProxy } from 'pdfjs-dist';
import type { TextItem } from 'pdfjs-dist/types/src/display/api';
import { layoutPage } from './columns';
import { dropLineNumbers } from './lines';
import { openPdf } from './open';
import { readOutline } from './outline';
import type { PdfLine } from './records';
import { readIdeographs } from './textLayer';

/** A font whose name tells a bold or heavy face. */
const BOLD_FONT = /bold|black|heavy|semibold|demi|medi|cmbx|hei|TB$/i;

/**
 * Opens the document and reads its pages one after another: text pieces into lines (columns in
 * reading order), items and painted images counted; then the outline and the metadata title. The
 * document and the worker the library started for it are released at the end, whether the reading
 * succeeded or not.
 */
export async function readPages(data: Uint8Array) {
  const task = openPdf(data);
  try {
    const pdf = await task.promise;
    const pages: PdfLine[][] = [];
    let itemCount = 0;
    let imageCount = 0;
    // Each page's text and operators, fetched in page order; the next page is asked for before
    // this one is laid out, so that the library parses it meanwhile.
    const fetchPage = async (n: number) => {
      const page = await pdf.getPage(n);
      const { items } = await page.getTextContent();
      const { fnArray } = await page.getOperatorList();
      return { page, items, fnArray };
    };
    let next = pdf.numPages > 0 ? fetchPage(1) : null;
    const lineNumberMargins = new Set<number>();
    for (let n = 1; n <= pdf.numPages; n++) {
      const { page, items, fnArray } = await next!;
      next = n < pdf.numPages ? fetchPage(n + 1) : null;
      // A failure of the page asked for ahead is met when its turn comes.
      next?.catch(() => {});
      itemCount += items.length;
      for (const fn of fnArray) if (fn === OPS.paintImageXObject) imageCount++;
      const bold = boldFonts(page);
      const pieces = items
        .filter((item): item is TextItem => 'str' in item)
        .map((item) => ({ ...item, str: readIdeographs(item.str), bold: bold(item.fontName) }));
      pages.push(layoutPage(dropLineNumbers(pieces, lineNumberMargins), page.getViewport({ scale: 1 }).width, n));
    }
    return {
      pages,
      pageCount: pdf.numPages,
      itemCount,
      imageCount,
      outline: await readOutline(pdf),
      metadataTitle: await readMetadataTitle(pdf),
    };
  } finally {
    await task.destroy();
  }
}

/** Whether a page's font is bold, by the font's name once its operator list has loaded it. */
function boldFonts(page: PDFPageProxy): (fontName: string) => boolean {
  const known = new Map<string, boolean>();
  return (fontName) => {
    let bold = known.get(fontName);
    if (bold === undefined) {
      bold = false;
      try {
        if (page.commonObjs.has(fontName)) {
          const font = page.commonObjs.get(fontName) as { name?: string; bold?: boolean };
          bold = Boolean(font.bold) || BOLD_FONT.test((font.name ?? '').replace(/^[A-Z]{6}\+/, ''));
        }
      } catch {
        // A font the library could not load counts as regular.
      }
      known.set(fontName, bold);
    }
    return bold;
  };
}

/** The title the document's information gives, its blanks folded; empty where there is none. */
async function readMetadataTitle(pdf: PDFDocumentProxy): Promise<string> {
  try {
    const { info } = await pdf.getMetadata();
    const title = (info as { Title?: unknown } | undefined)?.Title;
    return typeof title === 'string' ? title.replace(/\s+/g, ' ').trim() : '';
  } catch {
    return '';
  }
}
