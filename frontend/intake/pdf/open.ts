/**
 * Opening a document with the PDF library, the one place that sets its worker and load options.
 * Part of the PDF chunk: the reader and the intake benchmark's floor both open files through it.
 */
import { getDocument, GlobalWorkerOptions } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

GlobalWorkerOptions.workerSrc = workerUrl;

/** Starts loading the document; the library may not compile code at run time. */
export function openPdf(data: Uint8Array) {
  return getDocument({
    data,
    isEvalSupported: false,
    cMapUrl: '/pdfjs/cmaps/',
    cMapPacked: true,
    standardFontDataUrl: '/pdfjs/standard_fonts/',
  });
}
