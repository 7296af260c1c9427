/** Joining lines into a paragraph: what goes between them, and the hyphens at their ends. */
import type { PdfBlock } from './records';

/**
 * A CJK character, CJK punctuation or a full-width form: set close to its neighbours without word
 * spaces, so pieces and lines that meet at two of them join without a blank.
 */
export const CLOSE_SET_CJK = /[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef]/;
/** The line ends with a word broken by a hyphen. */
const HYPHENATED = /[A-Za-z]-$/;
/** A web address broken at a line end after one of its dots or slashes: "https://www." */
const OPEN_WEB_ADDRESS = /(https?:\/\/|www\.)(\S*[./])?$/;
/** A text ending on a hyphen after a lower-case letter, which may be a word broken at the line end. */
export const HYPHEN_BEFORE = /\p{Ll}-$/u;
/** Stands for a hyphen at the end of a line inside a word, until the words of the document decide. */
const LINE_HYPHEN = '\uE000';
const HYPHENATED_AT_LINE_END = /([\p{L}]+(?:-[\p{L}]+)*)\uE000([\p{L}]+(?:-[\p{L}]+)*)/gu;
const HYPHENATED_WORD = /[\p{L}]+(?:-[\p{L}]+)*/gu;

/** What goes between two joined lines: nothing between CJK characters or after a hyphen. */
export function joiner(before: string, after: string): string {
  if (HYPHENATED.test(before)) return '';
  if (OPEN_WEB_ADDRESS.test(before) && /^[\p{Ll}\d]/u.test(after)) return '';
  if (CLOSE_SET_CJK.test(before.slice(-1)) && CLOSE_SET_CJK.test(after[0])) return '';
  return ' ';
}

/** Joins a further line to a paragraph, marking a line-end hyphen between lower-case letters. */
export function joinLines(before: string, after: string): string {
  if (HYPHEN_BEFORE.test(before) && /^\p{Ll}/u.test(after)) return before.slice(0, -1) + LINE_HYPHEN + after;
  return before + joiner(before, after) + after;
}

/**
 * Settles the hyphens marked at line ends: the word is joined where the document spells it so
 * elsewhere, or does not spell it with the hyphen; the hyphen stays in a compound written with it
 * elsewhere ("state-of-the-art").
 */
export function mendLineHyphens(blocks: PdfBlock[]) {
  const marked = blocks.filter((b) => b.text.includes(LINE_HYPHEN));
  if (marked.length === 0) return;
  const words = new Set<string>();
  for (const b of blocks) {
    for (const [word] of b.text.replaceAll(LINE_HYPHEN, ' ').matchAll(HYPHENATED_WORD)) words.add(word.toLowerCase());
  }
  for (const b of marked) {
    b.text = b.text.replace(HYPHENATED_AT_LINE_END, (_, head: string, tail: string) => {
      const joined = (head + tail).toLowerCase();
      const kept = `${head}-${tail}`;
      return words.has(joined) || !words.has(kept.toLowerCase()) ? head + tail : kept;
    });
  }
}
