/** The document's title: from a label or the type of its first page, else its metadata, else the file name. */
import { isPlaceholderTitle } from '../vocabulary';
import { joiner } from './joins';
import { sameSize, standsOut } from './measures';
import type { PdfLine } from './records';
import {
  afterTitleLabel,
  cannotBeTitle,
  isLabelRow,
  isVersionOrDate,
  namesDocumentType,
  squeeze,
  withoutFootnoteMark,
} from './titleShapes';

/** The most characters of a title. */
const LONGEST_TITLE = 80;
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

/** The title, at most 80 characters of it. */
export const documentTitle = (sources: TitleSources) => titleOf(sources).slice(0, LONGEST_TITLE);

/**
 * The title: on the first page with text, the text after a title label ("题目：", "Title:"), else
 * the largest type set larger or bolder than the body, its lines joined, leaving out the document
 * type and the school the cover names ("硕士学位论文", "北京大学"), paper and report numbers above it
 * and lines that repeat on other pages: running heads, and cover labels that are only a part of
 * another page's running head (本科毕业论文 under 北京林业大学本科毕业论文; a running head that
 * repeats the whole title confirms it). A version or date right under it in its type belongs to
 * it; a footnote mark at its end does not. Where its lines change script (a Chinese title over
 * its English translation), those in the document's own script (`chinese`). Else the metadata
 * title unless it is a placeholder; else the file name without ".pdf".
 */
function titleOf({ pages, bodyPages, bodyHeight, chinese, metadataTitle, fileName }: TitleSources): string {
  const firstPage = bodyPages.find((lines) => lines.some((l) => squeeze(l.text))) ?? [];
  const text = labelledTitle(firstPage) ?? largestType(firstPage, pages, bodyPages, bodyHeight, chinese);
  if (text.length >= 2) return text;
  const name = fileName.replace(/\.pdf$/i, '');
  return isPlaceholderTitle(metadataTitle, name) ? name : metadataTitle;
}

/** Lines joined into one title without their footnote marks, one blank for each run of white space. */
const joinTitle = (lines: string[]) =>
  lines
    .map(withoutFootnoteMark)
    .reduce((joined, line) => (joined ? joined + joiner(joined, line) + line : line), '')
    .replace(/\s+/g, ' ')
    .trim();

/**
 * The text after a title label on a line or cover row ("题目： 测试文档"), or on the line under a
 * label that stands alone; continued by the lines right under it in its type whose text stands in
 * its column, up to the next labelled row.
 */
function labelledTitle(lines: PdfLine[]): string | undefined {
  const k = lines.findIndex((l) => afterTitleLabel(l.text) !== undefined);
  if (k < 0) return undefined;
  const rest = afterTitleLabel(lines[k].text)!;
  const start = rest ? k : k + 1;
  if (start >= lines.length || (!rest && isLabelRow(lines[start].text))) return undefined;
  const title = [rest || lines[start].text.trim()];
  let last = lines[start];
  for (const line of lines.slice(start + 1)) {
    const under =
      sameSize(line.height, last.height) &&
      last.y - line.y <= TITLE_LINE_REACH * last.height &&
      line.x < last.end &&
      line.end > last.x &&
      !isLabelRow(line.text);
    if (!under) break;
    title.push(line.text.trim());
    last = line;
  }
  const text = joinTitle(title);
  return text.length >= 2 ? text : undefined;
}

/** The largest type on the page that may be a title, its lines joined. */
function largestType(
  firstPage: PdfLine[],
  pages: PdfLine[][],
  bodyPages: PdfLine[][],
  bodyHeight: number,
  chinese: boolean,
): string {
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
  const candidates = firstPage.filter(
    (l) => standsOut(l, bodyHeight) && squeeze(l.text).length > 0 && !partOfHead(l.text),
  );
  const largest = Math.max(
    0,
    ...candidates.filter((l) => !cannotBeTitle(l.text) && !namesDocumentType(l.text)).map((l) => l.height),
  );
  const title: string[] = [];
  let last: PdfLine | undefined;
  for (const line of candidates) {
    if (line.height < TITLE_TYPE_SHARE * largest) continue;
    if (last && last.y - line.y > TITLE_LINE_REACH * largest) break;
    // A version or date in the title's type right under it, unlike a code above it, is a part of it.
    const versionUnder = last && isVersionOrDate(line.text) && sameSize(line.height, last.height);
    if (cannotBeTitle(line.text) && !versionUnder) continue;
    // The document type set larger than the title is not a part of it; set in its type, it may be.
    if (namesDocumentType(line.text) && !sameSize(line.height, largest)) continue;
    title.push(line.text.trim());
    last = line;
  }
  // A title and its translation set alike: the lines in the document's own script.
  const own = title.filter((line) => CHINESE_LINE.test(line) === chinese);
  return joinTitle(own.length > 0 && own.length < title.length ? own : title);
}
