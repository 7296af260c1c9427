/** The entry point for reading a manuscript: picks the reader by the file's extension. */
import type { ParsedManuscript } from './manuscriptRecord';

export type { ManuscriptParagraph, ParsedManuscript } from './manuscriptRecord';

/** Reads a picked or dropped file with the reader its extension calls for. */
export async function parseManuscript(file: File): Promise<ParsedManuscript> {
  const name = file.name.toLowerCase();
  if (name.endsWith('.pdf')) {
    // The PDF reader and its library are a chunk of their own, fetched when the first PDF is opened.
    const { parsePdf } = await import('./pdf');
    return parsePdf(file);
  }
  if (name.endsWith('.docx') || name.endsWith('.doc')) {
    // Likewise the .docx reader and JSZip, fetched when the first .docx is opened.
    const { parseDocx } = await import('./docx');
    return parseDocx(file);
  }
  throw new Error('只支持 .docx 与 .pdf（.doc 请先另存为 .docx）');
}
