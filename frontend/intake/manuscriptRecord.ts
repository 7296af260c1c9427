/**
 * The manuscript as the client reads it on the user's machine: an ordered list of paragraphs, each
 * tagged with its chapter, plus a few counts and warnings. Only this record travels to the review
 * service, never the file itself. Both readers build it; they import it from here so that neither
 * depends on the dispatch that loads them.
 */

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
