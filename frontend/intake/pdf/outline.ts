/**
 * The document outline: its first two levels read with their pages, and the heading lines it
 * names marked on those pages.
 */
import type { PDFDocumentProxy } from 'pdfjs-dist';
import type { PdfLine } from './records';

/** A heading the outline names may run over this many lines. */
const MOST_HEADING_LINES = 3;

/** An entry of the document outline: its level, title and page (from 1). */
export interface OutlineEntry {
  level: 1 | 2;
  title: string;
  page: number;
}

/**
 * The first two levels of the document outline with their pages. An outline whose one top entry
 * holds everything (a thesis whose title is the root) is read from the level below it.
 */
export async function readOutline(pdf: PDFDocumentProxy): Promise<OutlineEntry[]> {
  try {
    let top = (await pdf.getOutline()) ?? [];
    if (top.length === 1 && top[0].items.length > 0) top = top[0].items;
    const entries: OutlineEntry[] = [];
    for (const item of top) {
      entries.push({ level: 1, title: item.title, page: await pageOf(pdf, item.dest) });
      for (const sub of item.items) entries.push({ level: 2, title: sub.title, page: await pageOf(pdf, sub.dest) });
    }
    return entries.filter((e) => e.page > 0);
  } catch {
    return [];
  }
}

async function pageOf(pdf: PDFDocumentProxy, dest: string | unknown[] | null): Promise<number> {
  try {
    const explicit = typeof dest === 'string' ? await pdf.getDestination(dest) : dest;
    const target = explicit?.[0];
    if (typeof target === 'number') return target + 1;
    if (target && typeof target === 'object')
      return (await pdf.getPageIndex(target as { num: number; gen: number })) + 1;
  } catch {
    // An outline entry pointing nowhere is left out.
  }
  return 0;
}

/**
 * What an outline title and a heading's text share once labels ("1", "第一章", "一、" or "一 "),
 * blanks, case and quotation marks are set aside (an outline often keeps the source's ``quotes''
 * and straight apostrophes where the page prints “quotes” and ’).
 */
function core(text: string): string {
  return text
    .normalize('NFKC')
    .trim()
    .replace(
      /^(第\s*[0-9一二三四五六七八九十百]+\s*[章篇节部]|[一二三四五六七八九十]+(、|\s)|(chapter|part)\s+\S+|[0-9]+(\.[0-9]+)*\.?|[IVX]+\.|[A-Z](\.[0-9]+)*\.?(?=\s))\s*/i,
      '',
    )
    .replace(/\s+[0-9]+$/, '')
    .replace(/[\s`'"‘’“”]+/g, '')
    .toLowerCase();
}

/** What an outline title and a heading's text are matched by: their core, else their letters in lower case. */
const matchKey = (text: string) => core(text) || text.replace(/\s+/g, '').toLowerCase();

/**
 * Marks the lines that the outline's entries name, on the entry's page: the first line (or run of
 * up to three lines) whose text matches the entry's title; failing that, the first line of the
 * next page, where a heading that opens a page stands when its link target was set just before
 * the page break. Returns how many entries were found.
 */
export function markOutline(pages: PdfLine[][], outline: OutlineEntry[]): number {
  let found = 0;
  for (const entry of outline) {
    const want = matchKey(entry.title);
    if (!want) continue;
    const lines = pages[entry.page - 1] ?? [];
    if (markEntry(lines, lines.length, entry.level, want) || markEntry(pages[entry.page] ?? [], 1, entry.level, want)) {
      found++;
    }
  }
  return found;
}

/** Marks the first run of lines, starting among the first `starts` lines, that matches `want`. */
function markEntry(lines: PdfLine[], starts: number, level: number, want: string): boolean {
  for (let i = 0; i < Math.min(starts, lines.length); i++) {
    if (lines[i].heading) continue;
    let text = '';
    for (let k = 0; k < MOST_HEADING_LINES && i + k < lines.length; k++) {
      if (lines[i + k].heading) break;
      text += (text ? ' ' : '') + lines[i + k].text;
      const have = matchKey(text);
      if (have === want) {
        lines[i].heading = level;
        for (let j = 1; j <= k; j++) lines[i + j].heading = -1;
        return true;
      }
      if (!want.startsWith(have)) break;
    }
  }
  return false;
}
