/**
 * Reader for PDF manuscripts with a text layer. A chunk of its own, with the PDF library, loaded
 * when the first PDF is opened. It imports nothing from the main bundle, so loading it runs only
 * the library and this reader.
 */
import { OPS, type PDFDocumentProxy, type PDFPageProxy } from 'pdfjs-dist';
import type { TextItem } from 'pdfjs-dist/types/src/display/api';
import type { ManuscriptParagraph, ParsedManuscript } from './manuscriptRecord';
import { openPdf } from './pdfOpen';
import { countReferences } from './references';
import {
  ARABIC_NUMBER,
  assembleParagraphs,
  classifyHeading,
  contentsLine,
  dropLineNumbers,
  joiner,
  layoutPage,
  LETTER_NUMBER,
  medianOf,
  numberDepth,
  removeFurniture,
  ROMAN_NUMBER,
  type PdfBlock,
  type PdfLine,
} from './pdfLayout';

const MAX_PDF_BYTES = 50 * 1024 * 1024;
const FRONT_MATTER = '前置';
/** Front and back matter: never counted as a chapter. */
const MATTER =
  /^(参考文献|references|bibliography|致谢|附录|appendix|appendices|摘要|abstract|关键词|keywords|目录|contents|前言|索引|index|acknowledge?ments?)/i;
const NOT_A_TITLE = /^(摘要|abstract|关键词|keywords)/i;
const CHINESE = /[\u4e00-\u9fa5]/;
/** A letter or CJK character three or more times in a row, each maximal run once. */
const REPEATED_CHARACTER = /([\p{L}])\1{2,}/gu;
/** A heading label alone, whose title is set on the next line ("Chapter 1", "第一章"). */
const BARE_LABEL = /^((chapter|part)\s+\S+|第\s*\S+\s*[章篇节部])$/i;
/** A chapter label followed by its title ("Chapter 11 Who Stole the Tarts?"). */
const LABELLED = /^(chapter|part)\s+([0-9]+|[IVXLC]+)\s+\S.{0,80}$/i;
/** Letter runs that are words, not a garbled layer. */
const WORD_RUNS = /^(www|iii|xxx)$/i;
/** Metadata titles that say nothing about the document. */
const GENERIC_TITLE = /^(untitled|microsoft word|document|contents|title|无标题)|\.(docx?|pdf|tex|dvi)$/i;
const BOLD_FONT = /bold|black|heavy|semibold|demi|medi|cmbx|hei|TB$/i;
/** A paper, report or archive number: "ABC2023-1234", "arXiv:2401.01234", "DOI 10.1145/…", "TR-17-04". */
const IDENTIFIER =
  /^(arxiv\s*:|doi\b|https?:|(technical\s+)?report\s+(no\.?\s*)?[A-Z]*[-\s]?\d|[A-Z]{1,8}[-\s]?\d{2,}([-./:]\d+)*[a-z\d]*$)/i;
/** A line of digits and letters with no word longer than the letters of a code: "ABC2023-1234". */
const CODE_LINE = /^(?=.*\d)(?!.*([A-Za-z]{4,}|[\u4e00-\u9fa5]))/;

interface Heading {
  level: 1 | 2;
  text: string;
  /** Counted as a chapter (or, for a section, standing under one or under an appendix). */
  counted: boolean;
}

/** An entry of the document outline: its level, title and page (from 1). */
interface OutlineEntry {
  level: 1 | 2;
  title: string;
  page: number;
}

export async function parsePdf(file: File): Promise<ParsedManuscript> {
  const started = performance.now();
  if (!file.name.toLowerCase().endsWith('.pdf')) throw new Error('不是 PDF 文件');
  if (file.size > MAX_PDF_BYTES) throw new Error('文件超过 50 MB，请压缩后重试');

  const { pages, pageCount, itemCount, imageCount, outline, metadataTitle } = await readPages(
    new Uint8Array(await file.arrayBuffer()),
  );
  if (itemCount < 20) {
    throw new Error(
      `这份 PDF 没有可用文字层（共 ${pageCount} 页，仅 ${itemCount} 个文字片段），多为扫描件。请上传 Word 版或做过 OCR 的 PDF。`,
    );
  }
  const bodyPages = removeFurniture(pages);
  const fromOutline = markOutline(bodyPages, outline) > 0;
  const lines = bodyPages.flat();
  const bodyHeight = medianOf(lines.map((l) => l.height)) || 10;
  const blocks = joinBareLabels(assembleParagraphs(lines), bodyHeight);
  if (blocks.length === 0) throw new Error('没能从 PDF 里还原出段落，请改用 Word 版');
  const texts = blocks.map((b) => b.text);

  const contentsPages = findContentsPages(bodyPages);
  const headings: Heading[] = [];
  let chapter = FRONT_MATTER;
  let chapterCounts = false;
  const levels = blocks.map((b) =>
    fromOutline ? b.heading : contentsPages.has(b.page) ? 0 : headingLevel(b, bodyHeight),
  );
  if (!fromOutline) lowerArabicUnderRoman(blocks, levels);
  // Where chapters carry numbers, only numbered ones count; else every one that is not matter.
  const numbered = blocks.some((b, i) => levels[i] === 1 && numberDepth(b.text) === 1 && !matter(b.text));
  // The last numbered chapter, which is the appendix where it is named so ("4. Appendix"); one
  // with numbered chapters after it tells of appendices ("15 APPENDICES").
  let lastNumbered = -1;
  blocks.forEach((b, i) => {
    if (levels[i] === 1 && numberDepth(b.text) === 1) lastNumbered = i;
  });
  const numberedAppendix = (i: number) =>
    i === lastNumbered && /^(附录|appendix|appendices)/i.test(stripNumber(blocks[i].text));
  const paragraphs: ManuscriptParagraph[] = blocks.map((b, i) => {
    const text = b.text;
    if (levels[i] === 1) {
      chapter = text.slice(0, 40);
      // A numbered heading is a chapter whatever its name ("14 ACKNOWLEDGMENTS"), unless it is the
      // appendix.
      const counted = numbered ? numberDepth(text) === 1 && !numberedAppendix(i) : !matter(text);
      chapterCounts = counted || appendix(text) || numberedAppendix(i);
      headings.push({ level: 1, text: chapter, counted });
    } else if (levels[i] === 2) {
      headings.push({ level: 2, text: text.slice(0, 40), counted: chapterCounts });
    }
    return { i, chapter, text };
  });
  const fullText = texts.join('\n');

  const repeats = [...fullText.matchAll(REPEATED_CHARACTER)].filter((m) => !WORD_RUNS.test(m[0])).length;
  const { hanzi, latinWords, hanziGaps } = countCharacters(fullText);
  const lengths = texts.map((t) => t.length).sort((a, b) => a - b);
  // Counts are weighed against the amount of text, so a long document's few stray runs pass.
  const poor =
    (repeats > 5 && repeats * 100 > fullText.length) ||
    (hanziGaps > 30 && hanziGaps * 20 > hanzi) ||
    (headings.length === 0 && lengths[Math.floor(lengths.length / 2)] < 12);

  const references = countReferences(
    blocks.map((b, i) => ({ text: b.text, level: Math.max(0, levels[i]), hanging: b.hanging })),
  );
  const warnings: string[] = [];
  if (poor) {
    warnings.push(
      `PDF 文字层质量差（重复字符 ${repeats} 处、汉字间空格 ${hanziGaps} 处），可能来自扫描/知网导出。建议改用 Word 版，否则评审会基于残缺文本`,
    );
  }
  warnings.push('PDF 无样式信息，章节按标题形态识别，可能需要人工确认');
  if (!references.found) warnings.push('未找到「参考文献」段落，文献核验将跳过');
  if (imageCount > 0) warnings.push(`检测到 ${imageCount} 张图片，图片内容未参与评审`);

  return {
    fileName: file.name,
    title: documentTitle(pages, bodyPages, bodyHeight, hanzi > latinWords, metadataTitle, file.name).slice(0, 80),
    words: hanzi + latinWords,
    chapterCount: headings.filter((h) => h.level === 1 && h.counted).length,
    sectionCount: headings.filter((h) => h.level === 2 && h.counted).length,
    refCount: references.count,
    paragraphs,
    warnings,
    parsedMs: Math.max(1, Math.round(performance.now() - started)),
  };
}

const isHanzi = (code: number) => code >= 0x4e00 && code <= 0x9fa5;
const isLatin = (code: number) => (code | 0x20) >= 0x61 && (code | 0x20) <= 0x7a;

/**
 * In one pass over the text (a long document holds hundreds of thousands of characters): its CJK
 * characters, its runs of Latin letters, and the places where one blank stands between two CJK
 * characters, each character in one place at most.
 */
function countCharacters(text: string) {
  let hanzi = 0;
  let latinWords = 0;
  let hanziGaps = 0;
  let inWord = false;
  let gapEnd = -1;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (isHanzi(code)) {
      hanzi++;
      if (i > gapEnd && i + 2 < text.length && text.charCodeAt(i + 1) === 0x20 && isHanzi(text.charCodeAt(i + 2))) {
        hanziGaps++;
        gapEnd = i + 2;
      }
    }
    const latin = isLatin(code);
    if (latin && !inWord) latinWords++;
    inWord = latin;
  }
  return { hanzi, latinWords, hanziGaps };
}

const matter = (text: string) => MATTER.test(stripNumber(text));
const appendix = (text: string) => /^(附录|appendix|[A-Z](\s|\.|$))/i.test(text.trim());
const stripNumber = (text: string) => text.trim().replace(/^([0-9]+(\.[0-9]+)*\.?|[A-Z]\.)\s*/, '');

/**
 * Opens the document and reads its pages one after another: text pieces into lines (columns in
 * reading order), items and painted images counted; then the outline and the metadata title. The
 * document and the worker the library started for it are released at the end, whether the reading
 * succeeded or not.
 */
async function readPages(data: Uint8Array) {
  const task = openPdf(data);
  try {
    const pdf = await task.promise;
    const pages: PdfLine[][] = [];
    let itemCount = 0;
    let imageCount = 0;
    // Each page's text and operators, fetched in page order; the next page is asked for before
    // this one is laid out, so that the library parses it meanwhile.
    const fetchPage = async (n: number) => {
      const page = await pdf.getPage(n);
      const { items } = await page.getTextContent();
      const { fnArray } = await page.getOperatorList();
      return { page, items, fnArray };
    };
    let next = pdf.numPages > 0 ? fetchPage(1) : null;
    const lineNumberMargins = new Set<number>();
    for (let n = 1; n <= pdf.numPages; n++) {
      const { page, items, fnArray } = await next!;
      next = n < pdf.numPages ? fetchPage(n + 1) : null;
      // A failure of the page asked for ahead is met when its turn comes.
      next?.catch(() => {});
      itemCount += items.length;
      for (const fn of fnArray) if (fn === OPS.paintImageXObject) imageCount++;
      const bold = boldFonts(page);
      const pieces = items
        .filter((item): item is TextItem => 'str' in item)
        .map((item) => ({ ...item, bold: bold(item.fontName) }));
      pages.push(layoutPage(dropLineNumbers(pieces, lineNumberMargins), page.getViewport({ scale: 1 }).width, n));
    }
    return {
      pages,
      pageCount: pdf.numPages,
      itemCount,
      imageCount,
      outline: await readOutline(pdf),
      metadataTitle: await readMetadataTitle(pdf),
    };
  } finally {
    await task.destroy();
  }
}

/** Whether a page's font is bold, by the font's name once its operator list has loaded it. */
function boldFonts(page: PDFPageProxy): (fontName: string) => boolean {
  const known = new Map<string, boolean>();
  return (fontName) => {
    let bold = known.get(fontName);
    if (bold === undefined) {
      bold = false;
      try {
        if (page.commonObjs.has(fontName)) {
          const font = page.commonObjs.get(fontName) as { name?: string; bold?: boolean };
          bold = Boolean(font.bold) || BOLD_FONT.test((font.name ?? '').replace(/^[A-Z]{6}\+/, ''));
        }
      } catch {
        // A font the library could not load counts as regular.
      }
      known.set(fontName, bold);
    }
    return bold;
  };
}

/**
 * The first two levels of the document outline with their pages. An outline whose one top entry
 * holds everything (a thesis whose title is the root) is read from the level below it.
 */
async function readOutline(pdf: PDFDocumentProxy): Promise<OutlineEntry[]> {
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

async function readMetadataTitle(pdf: PDFDocumentProxy): Promise<string> {
  try {
    const { info } = await pdf.getMetadata();
    const title = (info as { Title?: unknown } | undefined)?.Title;
    return typeof title === 'string' ? title.replace(/\s+/g, ' ').trim() : '';
  } catch {
    return '';
  }
}

/**
 * What an outline title and a heading's text share once labels, blanks, case and quotation marks
 * are set aside (an outline often keeps the source's ``quotes'' and straight apostrophes where the
 * page prints “quotes” and ’).
 */
function core(text: string): string {
  return text
    .normalize('NFKC')
    .trim()
    .replace(
      /^(第\s*[0-9一二三四五六七八九十百]+\s*[章篇节部]|(chapter|part)\s+\S+|[0-9]+(\.[0-9]+)*\.?|[IVX]+\.|[A-Z](\.[0-9]+)*\.?(?=\s))\s*/i,
      '',
    )
    .replace(/\s+[0-9]+$/, '')
    .replace(/[\s`'"‘’“”]+/g, '')
    .toLowerCase();
}

/**
 * Marks the lines that the outline's entries name, on the entry's page: the first line (or run of
 * up to three lines) whose text matches the entry's title; failing that, the first line of the
 * next page, where a heading that opens a page stands when its link target was set just before
 * the page break. Returns how many entries were found.
 */
function markOutline(pages: PdfLine[][], outline: OutlineEntry[]): number {
  let found = 0;
  for (const entry of outline) {
    const want = core(entry.title) || entry.title.replace(/\s+/g, '').toLowerCase();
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
    for (let k = 0; k < 3 && i + k < lines.length; k++) {
      if (lines[i + k].heading) break;
      text += (text ? ' ' : '') + lines[i + k].text;
      const have = core(text) || text.replace(/\s+/g, '').toLowerCase();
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

/** Pages most of whose lines are contents lines (dot leaders or a trailing page number). */
function findContentsPages(pages: PdfLine[][]): Set<number> {
  const out = new Set<number>();
  for (const lines of pages) {
    if (lines.length >= 5 && lines.filter((l) => contentsLine(l.text)).length * 2 > lines.length) {
      out.add(lines[0].page);
    }
  }
  return out;
}

/**
 * The level of a heading known by its shape: a short paragraph standing alone, without
 * sentence-final punctuation, dot leaders or a trailing page number, set larger or bolder than
 * the body; its level comes from the depth of its number. A matter heading (参考文献, Abstract …)
 * on a line of its own counts whatever its type.
 */
function headingLevel(block: PdfBlock, bodyHeight: number): number {
  const level = LABELLED.test(block.text) ? 1 : classifyHeading(block.text);
  if (level === 0 || block.lines > 3) return 0;
  if (/^(参考文献|references|致谢|附录|摘要|abstract|关键词|keywords)\s*[:：]?$/i.test(block.text.trim())) {
    return level;
  }
  return block.height > 1.1 * bodyHeight || block.bold ? level : 0;
}

/**
 * Where chapters are numbered in Roman numerals ("I.", "II.") and their sections by letters
 * ("A."), an Arabic number ("1.") stands a level below the letters: a section in a chapter without
 * lettered sections (an appendix, lettered itself), else deeper than a section and not a heading.
 */
function lowerArabicUnderRoman(blocks: PdfBlock[], levels: number[]) {
  const roman = blocks.filter((b, i) => levels[i] === 1 && ROMAN_NUMBER.test(b.text.trim()));
  if (roman.length < 2) return;
  let lettered = false;
  blocks.forEach((b, i) => {
    const text = b.text.trim();
    if (levels[i] === 1 && ARABIC_NUMBER.test(text)) levels[i] = lettered ? 0 : 2;
    else if (levels[i] === 1) lettered = false;
    else if (levels[i] === 2 && LETTER_NUMBER.test(text)) lettered = true;
  });
}

/** "Chapter 1" and its title, set in the same large type on the lines under it, are one heading. */
function joinBareLabels(blocks: PdfBlock[], bodyHeight: number): PdfBlock[] {
  const out: PdfBlock[] = [];
  let label: PdfBlock | undefined;
  for (const block of blocks) {
    if (
      label &&
      label.page === block.page &&
      block.height > 1.1 * bodyHeight &&
      Math.abs(block.height - label.height) <= 0.15 * label.height &&
      label.text.length + block.text.length < 80 &&
      !contentsLine(block.text)
    ) {
      label.text += ' ' + block.text;
      label.lines += block.lines;
      continue;
    }
    out.push(block);
    label = BARE_LABEL.test(block.text) ? block : undefined;
  }
  return out;
}

/**
 * The title: the largest type on the first page with text, set larger or bolder than the body,
 * its lines joined, leaving out paper and report numbers and lines that repeat on other pages:
 * running heads, and cover labels that are only a part of another page's running head (本科毕业论文
 * under 北京林业大学本科毕业论文; a running head that repeats the whole title confirms it). Where
 * its lines change script (a Chinese title over its English translation), those in the document's
 * own script (`chinese`). Else the metadata title unless it is generic; else the file name
 * without ".pdf".
 */
function documentTitle(
  pages: PdfLine[][],
  bodyPages: PdfLine[][],
  bodyHeight: number,
  chinese: boolean,
  metadataTitle: string,
  fileName: string,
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
  const firstPage = bodyPages.find((lines) => lines.some((l) => squeeze(l.text))) ?? [];
  const candidates = firstPage.filter(
    (l) =>
      (l.height > 1.1 * bodyHeight || l.bold) &&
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
    if (line.height < 0.95 * largest) continue;
    if (last && last.y - line.y > 3 * largest) break;
    title.push(line.text.trim());
    last = line;
  }
  // A title and its translation set alike: the lines in the document's own script.
  const own = title.filter((line) => CHINESE.test(line) === chinese);
  const text = (own.length > 0 && own.length < title.length ? own : title)
    .reduce((joined, line) => (joined ? joined + joiner(joined, line) + line : line), '')
    .replace(/\s+/g, ' ')
    .trim();
  if (text.length >= 2) return text;
  if (metadataTitle && !GENERIC_TITLE.test(metadataTitle)) return metadataTitle;
  return fileName.replace(/\.pdf$/i, '');
}

const squeeze = (text: string) => text.replace(/\s+/g, '');
