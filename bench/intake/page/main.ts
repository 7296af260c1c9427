// The benchmark's page: the readers and what they are measured against, side by side in one page.
import JSZip from 'jszip';
import mammoth from 'mammoth/mammoth.browser.min.js';
import { openPdf } from '../../../frontend/intake/pdf/open';
import { parseDocx } from '../../../frontend/intake/docx';

const files = new Map<string, File>();

async function load(url: string, name: string): Promise<void> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
  files.set(name, new File([await response.blob()], name));
}

/** The .docx floor: unpacking word/document.xml and parsing it, nothing more. */
async function docxFloor(file: File, decode: 'jszip' | 'textdecoder'): Promise<void> {
  const zip = await JSZip.loadAsync(await file.arrayBuffer());
  const entry = zip.file('word/document.xml')!;
  const xml =
    decode === 'jszip' ? await entry.async('string') : new TextDecoder().decode(await entry.async('uint8array'));
  new DOMParser().parseFromString(xml, 'application/xml');
}

/** The PDF floor: the library's text content and operator list of every page, nothing more. */
async function pdfFloor(file: File): Promise<void> {
  const task = openPdf(new Uint8Array(await file.arrayBuffer()));
  try {
    const pdf = await task.promise;
    for (let n = 1; n <= pdf.numPages; n++) {
      const page = await pdf.getPage(n);
      await page.getTextContent();
      await page.getOperatorList();
    }
  } finally {
    await task.destroy();
  }
}

const measures = {
  docx: (f: File) => parseDocx(f),
  docxFloorJszip: (f: File) => docxFloor(f, 'jszip'),
  docxFloorDecoder: (f: File) => docxFloor(f, 'textdecoder'),
  mammoth: async (f: File) => mammoth.extractRawText({ arrayBuffer: await f.arrayBuffer() }),
  pdf: async (f: File) => (await import('../../../frontend/intake/pdf')).parsePdf(f),
  pdfFloor: pdfFloor,
};
export type Measure = keyof typeof measures;

/** Milliseconds one run of `measure` takes on the loaded file `name`. */
async function time(measure: Measure, name: string): Promise<number> {
  const file = files.get(name)!;
  const started = performance.now();
  await measures[measure](file);
  return performance.now() - started;
}

Object.assign(window, { bench: { load, time, drop: (name: string) => files.delete(name) } });
