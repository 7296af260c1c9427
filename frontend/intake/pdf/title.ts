/** The document's title: from the type of its first page, else its metadata, else the file name. */
import { joiner } from './joins';
import { standsOut } from './measures';
import type { PdfLine } from './records';

/** The most characters of a title. */
const LONGEST_TITLE = 80;
/** Lines that open the abstract, never the title. */
const NOT_A_TITLE = /^(摘要|abstract|关键词|keywords)/i;
/** Metadata titles that say nothing about the document. */
const GENERIC_TITLE = /^(untitled|microsoft word|document|contents|title|无标题)|\.(docx?|pdf|tex|dvi)$/i;
/** A paper, report or archive number: "ABC2023-1234", "arXiv:2401.01234", "DOI 10.1145/…", "TR-17-04". */
const IDENTIFIER =
  /^(arxiv\s*:|doi\b|https?:|(technical\s+)?report\s+(no\.?\s*)?[A-Z]*[-\s]?\d|[A-Z]{1,8}[-\s]?\d{2,}([-./:]\d+)*[a-z\d]*$)/i;
/** A line of digits and letters with no word longer than the letters of a code: "ABC2023-1234". */
const CODE_LINE = /^(?=.*\d)(?!.*([A-Za-z]{4,}|[\u4e00-\u9fa5]))/;
/** A CJK ideograph, by which a title line is in Chinese rather than in its translation. */
const CHINESE_LINE = /[\u4e00-\u9fa5]/;
/** The title's lines are set within this part of its largest type… */
const TITLE_TYPE_SHARE = 0.95;
/** …and stand within this many times that height of each other. */
const TITLE_LINE_REACH = 3;

export interface TitleSources {
  /** The pages' lines, and the same with page furniture left out. */
  pages: PdfLine[][];
  bodyPages: PdfLine[][];
  bodyHeight: number;
  /** The document is written in Chinese. */
  chinese: boolean;
  metadataTitle: string;
  fileName: string;
}

const squeeze = (text: string) => text.replace(/\s+/g, '');

/** The title, at most 80 characters of it. */
export const documentTitle = (sources: TitleSources) => titleOf(sources).slice(0, LONGEST_TITLE);

/**
 * The title: the largest type on the first page with text, set larger or bolder than the body,
 * its lines joined, leaving out paper and report numbers and lines that repeat on other pages:
 * running heads, and cover labels that are only a part of another page's running head (本科毕业论文
 * under 北京林业大学本科毕业论文; a running head that repeats the whole title confirms it). Where
 * its lines change script (a Chinese title over its English translation), those in the document's
 * own script (`chinese`). Else the metadata title unless it is generic; else the file name
 * without ".pdf".
 */
function titleOf({ pages, bodyPages, bodyHeight, chinese, metadataTitle, fileName }: TitleSources): string {
  const heads = new Set<string>();
  pages.slice(1).forEach((lines, i) => {
    const kept = new Set(bodyPages[i + 1]);
    for (const line of lines) if (!kept.has(line)) heads.add(squeeze(line.text));
  });
  const partOfHead = (text: string) => {
    const t = squeeze(text).replace(/[(（][^)）]*[)）]$/, '');
    for (const head of heads) if (t.length >= 2 && head.length > t.length && head.includes(t)) return true;
    return false;
  };
  const firstPage = bodyPages.find((lines) => lines.some((l) => squeeze(l.text))) ?? [];
  const candidates = firstPage.filter(
    (l) =>
      standsOut(l, bodyHeight) &&
      squeeze(l.text).length > 0 &&
      !partOfHead(l.text) &&
      !NOT_A_TITLE.test(l.text) &&
      !CODE_LINE.test(l.text) &&
      !IDENTIFIER.test(l.text.trim()),
  );
  const largest = Math.max(0, ...candidates.map((l) => l.height));
  const title: string[] = [];
  let last: PdfLine | undefined;
  for (const line of candidates) {
    if (line.height < TITLE_TYPE_SHARE * largest) continue;
    if (last && last.y - line.y > TITLE_LINE_REACH * largest) break;
    title.push(line.text.trim());
    last = line;
  }
  // A title and its translation set alike: the lines in the document's own script.
  const own = title.filter((line) => CHINESE_LINE.test(line) === chinese);
  const text = (own.length > 0 && own.length < title.length ? own : title)
    .reduce((joined, line) => (joined ? joined + joiner(joined, line) + line : line), '')
    .replace(/\s+/g, ' ')
    .trim();
  if (text.length >= 2) return text;
  if (metadataTitle && !GENERIC_TITLE.test(metadataTitle)) return metadataTitle;
  return fileName.replace(/\.pdf$/i, '');
}
