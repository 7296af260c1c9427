/**
 * The manuscript's title: from the Title style, a cover table's labelled cell, a heading standing
 * for the title, the most prominent type on the first page, the first paragraph of some length,
 * the core properties or the file name.
 */
import { isPlaceholderTitle } from '../vocabulary';
import type { Body } from './body';
import { collapse, isHeading, lookOf, type DocxParagraph } from './paragraph';
import { DEFAULT_SIZE } from './styles';

/** The record's title is at most this many characters. */
const TITLE_LENGTH = 80;
/** The title stands on the first page: at most this many paragraphs are weighed for it. */
const TITLE_WINDOW = 60;
/** Paragraphs after the title's window whose type is taken for the body's. */
const BODY_SAMPLE = 200;
/** Where nothing stands out by its type, a paragraph shorter than this is a label, not the title. */
const PLAIN_TITLE_LENGTH = 6;
/** An abstract's heading or its first line is never the title. */
const NOT_A_TITLE = /^(摘要|abstract)/i;
/** The label before a cover table's title cell: "题目", "论 文 题 目：", "Title". */
const TITLE_LABEL = /^(?:(?:论\s*文\s*)?题\s*目|t\s*i\s*t\s*l\s*e)\s*[:：]?$/i;
/** Chinese characters meet without a blank where a title's lines are joined. */
const JOINING_CJK_END = /[\u4e00-\u9fa5]$/;
const JOINING_CJK_START = /^[\u4e00-\u9fa5]/;
/** Dublin Core, in which the core properties give the title. */
const DC_NS = 'http://purl.org/dc/elements/1.1/';

/** The title found in the text, else the core properties' one, else the file name; cut to TITLE_LENGTH. */
export async function readTitle(
  body: Body,
  core: () => Promise<string | undefined>,
  fileName: string,
): Promise<string> {
  const name = fileName.replace(/\.docx$/i, '');
  const title = findTitle(body.paragraphs, body.ns) ?? metadataTitle(await core(), name) ?? name;
  return title.slice(0, TITLE_LENGTH);
}

/**
 * The Title style's paragraphs (consecutive ones joined), else the cell after a title label in a
 * cover table, else the title heading, else the most prominent paragraph before the first chapter
 * (largest type, then centred, then bold) where one stands out from the body text, else the most
 * prominent cover cell that does, else the first paragraph of the document of at least 6 characters
 * unless it heads a section.
 */
function findTitle(paragraphs: DocxParagraph[], ns: string): string | undefined {
  const shown = paragraphs.filter((p) => p.text && !p.row);
  const titled = shown.findIndex((p) => p.style.title);
  if (titled >= 0) {
    let title = shown[titled].text;
    for (let k = titled + 1; k < shown.length && shown[k].style.title && title.length < TITLE_LENGTH; k++) {
      title += ' ' + shown[k].text;
    }
    return title;
  }
  const firstChapter = shown.findIndex((p) => p.level === 1);
  const end = Math.min(firstChapter < 0 ? shown.length : firstChapter, TITLE_WINDOW);
  const cells = coverCells(paragraphs, end === shown.length ? undefined : shown[end]);
  const labelled = labelledTitle(cells);
  if (labelled) return labelled;
  const heading = shown.find((p) => p.headingTitle);
  if (heading) return heading.text;

  const before = shown.slice(0, end);
  const after = shown.slice(end, end + BODY_SAMPLE).filter((p) => p.level === 0);
  const body = bodyShape(after.length > 0 ? after : before, ns);
  const prominent = mostProminent(before, body, ns) ?? mostProminent(cells, body, ns);
  if (prominent) return prominent.box ? boxTitle(paragraphs, prominent.box) : prominent.text;
  return firstPlainTitle(paragraphs);
}

/**
 * Where nothing stands out by its type, the first paragraph of some length in document order,
 * table cells and headings included; none where that is a heading with its section under it, for
 * then the text opens with its first section and has no title line.
 */
function firstPlainTitle(paragraphs: DocxParagraph[]): string | undefined {
  const k = paragraphs.findIndex(readsAsPlainTitle);
  return k < 0 || headsSection(paragraphs, k) ? undefined : paragraphs[k].text;
}

/**
 * A paragraph of the page's own text, of some length, that opens no abstract. A text box's line is
 * a picture's label here: a box that holds the title sets it in type that stands out.
 */
const readsAsPlainTitle = (p: DocxParagraph) =>
  !p.box && p.text.length >= PLAIN_TITLE_LENGTH && !NOT_A_TITLE.test(p.text);

/** A heading with text or lower headings under it before the next heading of its level or above. */
function headsSection(paragraphs: DocxParagraph[], k: number): boolean {
  const heading = paragraphs[k];
  if (!isHeading(heading)) return false;
  for (let j = k + 1; j < paragraphs.length; j++) {
    const p = paragraphs[j];
    if (p.text && !p.box) return !(isHeading(p) && p.level <= heading.level);
  }
  return false;
}

/** The lines of one text box, joined: a title set in a box on the cover ("User manual", "V3.5"). */
function boxTitle(paragraphs: DocxParagraph[], box: Element): string {
  return paragraphs.filter((p) => p.box === box && p.text).reduce((title, p) => joinLine(title, p.text), '');
}

/** The paragraph that stands out most from the body by its type (size, then centred, then bold). */
function mostProminent(candidates: DocxParagraph[], body: number[], ns: string): DocxParagraph | undefined {
  const score = (p: DocxParagraph) => {
    const look = lookOf(p, ns);
    return [look.size, look.centred ? 1 : 0, look.bold ? 1 : 0];
  };
  let best: DocxParagraph | undefined;
  let bestScore = body;
  for (const p of candidates) {
    if (NOT_A_TITLE.test(p.text)) continue;
    const s = score(p);
    if (compare(s, bestScore) > 0) [best, bestScore] = [p, s];
  }
  return best;
}

/** The non-empty paragraphs of table cells that stand before `stop` (the first chapter), if any. */
function coverCells(paragraphs: DocxParagraph[], stop: DocxParagraph | undefined): DocxParagraph[] {
  const cells: DocxParagraph[] = [];
  for (const p of paragraphs) {
    if (p === stop) break;
    if (p.row && p.cell && p.text) cells.push(p);
  }
  return cells;
}

/**
 * The text of the cell after a title label in the same row ("题 目 ｜ 新媒体环境下的舆论引导研究"),
 * continued by the rows right under it whose text stands in the same column (" ｜ 引导研究").
 */
function labelledTitle(cells: DocxParagraph[]): string | undefined {
  for (let k = 0; k < cells.length; k++) {
    if (!TITLE_LABEL.test(cells[k].text)) continue;
    const start = cells.findIndex((p, j) => j > k && p.cell !== cells[k].cell);
    if (start < 0 || cells[start].row !== cells[k].row) continue;
    const column = columnOf(cells[start].cell!);
    let row = cells[start].row;
    let title = '';
    for (let j = start; j < cells.length && columnOf(cells[j].cell!) === column; j++) {
      if (cells[j].row !== row) {
        if (cells[j].row !== nextRow(row!)) break;
        row = cells[j].row;
      }
      title = joinLine(title, cells[j].text);
    }
    return title;
  }
  return undefined;
}

/** A title's next line joined on: after a blank, except between Chinese characters. */
const joinLine = (title: string, line: string) =>
  title === '' || (JOINING_CJK_END.test(title) && JOINING_CJK_START.test(line)) ? title + line : title + ' ' + line;

/** Where a table cell stands in its row, from 0. */
function columnOf(cell: Element): number {
  let column = 0;
  for (let c = cell.previousElementSibling; c; c = c.previousElementSibling) if (c.localName === 'tc') column++;
  return column;
}

/** The table row right after `row`. */
function nextRow(row: Element): Element | null {
  let next = row.nextElementSibling;
  while (next && next.localName !== 'tr') next = next.nextElementSibling;
  return next;
}

/** The size that most of the text is set in, neither centred nor bold. */
function bodyShape(sample: DocxParagraph[], ns: string): number[] {
  const weight = new Map<number, number>();
  for (const p of sample) {
    const { size } = lookOf(p, ns);
    weight.set(size, (weight.get(size) ?? 0) + p.text.length);
  }
  let size = DEFAULT_SIZE;
  let most = -1;
  for (const [s, w] of weight) {
    if (w > most) [size, most] = [s, w];
  }
  return [size, 0, 0];
}

function compare(a: number[], b: number[]): number {
  for (let k = 0; k < a.length; k++) if (a[k] !== b[k]) return a[k] - b[k];
  return 0;
}

/** The core properties' title, unless it is a placeholder, a file name or the document's own name. */
function metadataTitle(xml: string | undefined, name: string): string | undefined {
  if (!xml) return undefined;
  const tree = new DOMParser().parseFromString(xml, 'application/xml');
  const title = collapse(tree.getElementsByTagNameNS(DC_NS, 'title')[0]?.textContent ?? '');
  return isPlaceholderTitle(title, name) ? undefined : title;
}
