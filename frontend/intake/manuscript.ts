/**
 * The manuscript as the client reads it on the user's machine: an ordered list of paragraphs, each
 * tagged with its chapter, plus a few counts and warnings. Only this record travels to the review
 * service, never the file itself.
 */
import { parseDocx } from './docx';

/** One paragraph as the service addresses it; the keys stay in this order on the wire. */
export interface ManuscriptParagraph {
  /** Position in `paragraphs`, counted from 0 without gaps. */
  i: number;
  /** "前置" before the first level-1 heading, else that heading's text cut to 40 characters. */
  chapter: string;
  /** Never empty; white space collapsed. A table row reads "[表] " + its cell texts joined by " ｜ ". */
  text: string;
}

/** What both readers return; every field is always present. */
export interface ParsedManuscript {
  fileName: string;
  /** At most 80 characters. */
  title: string;
  words: number;
  chapterCount: number;
  sectionCount: number;
  refCount: number;
  paragraphs: ManuscriptParagraph[];
  warnings: string[];
  /** Milliseconds from the call to the result, at least 1. */
  parsedMs: number;
}

/** Reads a picked or dropped file with the reader its extension calls for. */
export async function parseManuscript(file: File): Promise<ParsedManuscript> {
  const name = file.name.toLowerCase();
  if (name.endsWith('.pdf')) {
    // The PDF reader and its library are a chunk of their own, fetched when the first PDF is opened.
    const { parsePdf } = await import('./pdf');
    return parsePdf(file);
  }
  if (name.endsWith('.docx') || name.endsWith('.doc')) return parseDocx(file);
  throw new Error('只支持 .docx 与 .pdf（.doc 请先另存为 .docx）');
}
