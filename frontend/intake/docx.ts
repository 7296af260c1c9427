/**
 * Reader for Word documents (.docx, WordprocessingML, transitional namespace): unpacks
 * word/document.xml, walks its paragraphs in document order and builds the manuscript record.
 */
import JSZip from 'jszip';
import type { ManuscriptParagraph, ParsedManuscript } from './manuscriptRecord';

/** Main namespace of transitional WordprocessingML; elements are matched by it, whatever the prefix. */
export const W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

const MAX_DOCX_BYTES = 50 * 1024 * 1024;

/**
 * Ceiling for the inflated size of word/document.xml. A long thesis or manual is a few MB of XML; a
 * part that inflates past this is damaged or built to exhaust memory (a zip bomb), and is refused
 * before it takes the page down.
 */
export const MAX_DOCUMENT_XML_BYTES = 64 * 1024 * 1024;

export const DOCUMENT_XML_TOO_LARGE = `文档正文解压后超过 ${MAX_DOCUMENT_XML_BYTES / 1024 / 1024} MB，远超正常论文，文件可能已损坏或被异常构造，请用 Word 重新另存为 .docx 后再上传`;

const FRONT_MATTER = '前置';
const CHAPTER_NAME_LENGTH = 40;
const TITLE_LENGTH = 80;

const STYLE_HEADING = /(?:heading|标题)\s*([1-9])/i;
const STYLE_DIGIT = /^[1-9]$/;
const CHAPTER_SHAPE = /^第[一二三四五六七八九十百]+[章篇]/;
const SECTION_NUMERAL = /^[一二三四五六七八九十]+、/;
const SECTION_NUMBER = /^\d+(\.\d+)*[\s、\.]+\s*\S/;
const TWO_HANZI = /[一-龥]{2,}/;
const MATTER = /^(参考文献|references|致谢|附录|摘要|abstract|关键词|keywords)/i;
const REFERENCES_HEADING = /^(参考文献|references)\s*$/i;
const REFERENCE_ENTRY = /^(\[\d+\]|\d+[\.、])/;
const NOT_A_TITLE = /^(摘要|abstract)/i;
const ENGLISH_WORD = /[A-Za-z]+(?:['-][A-Za-z]+)*/g;

/** JSZip's streaming reader; present at run time and in its documentation, missing from its typings. */
interface StreamableEntry {
  internalStream(type: 'uint8array'): JSZip.JSZipStreamHelper<Uint8Array>;
}

export async function parseDocx(file: File): Promise<ParsedManuscript> {
  const started = performance.now();
  if (file.name.toLowerCase().endsWith('.doc')) {
    throw new Error('这是旧版 .doc 格式，请用 Word 另存为 .docx 后再上传');
  }
  if (file.size > MAX_DOCX_BYTES) throw new Error('文件超过 50 MB，请压缩图片后重试');

  const xml = await readDocumentXml(file);
  const tree = new DOMParser().parseFromString(xml, 'application/xml');
  if (tree.getElementsByTagName('parsererror').length > 0) {
    throw new Error('文档结构损坏，Word 也无法正常打开，请重新导出');
  }
  const elements = Array.from(tree.getElementsByTagNameNS(W_NS, 'p'));
  if (elements.length === 0) throw new Error('没有读到任何段落，请确认文档不是纯图片或扫描件');

  const read = elements.map((element) => {
    const text = paragraphText(element);
    return { text, level: text ? headingLevel(element, text) : 0, row: tableRowOf(element) };
  });
  const texts = read.map((p) => p.text);
  const figures =
    tree.getElementsByTagNameNS(W_NS, 'drawing').length + tree.getElementsByTagNameNS(W_NS, 'pict').length;
  const referencesAt = texts.findIndex((t) => REFERENCES_HEADING.test(t.trim()));
  const headings = read.filter((p) => p.level >= 1 && p.level <= 3);

  const warnings: string[] = [];
  if (headings.length === 0) warnings.push('未识别到章节标题（可能未使用标题样式），将按段落切分');
  if (referencesAt < 0) warnings.push('未找到「参考文献」段落，文献核验将跳过');
  if (figures === 0) warnings.push('未检测到图表（若为截图粘贴，规范检查可能不完整）');

  return {
    fileName: file.name,
    title: (texts.find((t) => t.length >= 6 && !NOT_A_TITLE.test(t)) ?? file.name.replace(/\.docx$/i, '')).slice(
      0,
      TITLE_LENGTH,
    ),
    words: countWords(texts.join('\n')),
    chapterCount: headings.filter((p) => p.level === 1 && !MATTER.test(p.text)).length,
    sectionCount: headings.filter((p) => p.level === 2).length,
    refCount:
      referencesAt < 0
        ? 0
        : texts.slice(referencesAt + 1).filter((t) => {
            const entry = t.trim();
            return REFERENCE_ENTRY.test(entry) && entry.length > 8;
          }).length,
    paragraphs: buildParagraphs(read),
    warnings,
    parsedMs: Math.max(1, Math.round(performance.now() - started)),
  };
}

/**
 * Unpacks word/document.xml as UTF-8 text. Every failure is reported as "文件无法解包：" with its
 * own message, except a part that inflates past the ceiling, which gets a sentence of its own.
 */
async function readDocumentXml(file: File): Promise<string> {
  let xml: string | undefined;
  try {
    const zip = await JSZip.loadAsync(await file.arrayBuffer());
    const entry = zip.file('word/document.xml');
    if (!entry) throw new Error('找不到 word/document.xml，可能不是有效的 docx');
    xml = await inflateBounded(entry as unknown as StreamableEntry, MAX_DOCUMENT_XML_BYTES);
  } catch (error) {
    throw new Error('文件无法解包：' + (error instanceof Error ? error.message : String(error)));
  }
  if (xml === undefined) throw new Error(DOCUMENT_XML_TOO_LARGE);
  return xml;
}

/**
 * Inflates one entry chunk by chunk and decodes it as UTF-8 on the way; stops and resolves with
 * undefined as soon as more than `limit` bytes have come out, so a zip bomb never reaches memory whole.
 */
function inflateBounded(entry: StreamableEntry, limit: number): Promise<string | undefined> {
  return new Promise((resolve, reject) => {
    const decoder = new TextDecoder('utf-8');
    const parts: string[] = [];
    let inflated = 0;
    let done = false;
    const stream = entry.internalStream('uint8array');
    stream
      .on('data', (chunk) => {
        if (done) return;
        inflated += chunk.length;
        if (inflated > limit) {
          done = true;
          parts.length = 0;
          stream.pause();
          resolve(undefined);
          return;
        }
        parts.push(decoder.decode(chunk, { stream: true }));
      })
      .on('error', (error) => {
        if (done) return;
        done = true;
        reject(error);
      })
      .on('end', () => {
        if (done) return;
        done = true;
        parts.push(decoder.decode());
        resolve(parts.join(''));
      })
      .resume();
  });
}

/** The paragraph's `w:t` texts at any depth, joined with nothing between, white space collapsed and trimmed. */
export function paragraphText(paragraph: Element): string {
  const runs = paragraph.getElementsByTagNameNS(W_NS, 't');
  let text = '';
  for (let i = 0; i < runs.length; i++) text += runs[i].textContent ?? '';
  return text.replace(/\s+/g, ' ').trim();
}

/** 1 to 9 from the paragraph style or outline level, else from the shape of the text; 0 is body text. */
export function headingLevel(paragraph: Element, text: string): number {
  const properties = firstDescendant(paragraph, 'pPr');
  if (properties) {
    const style = wordValue(firstDescendant(properties, 'pStyle')).trim();
    if (style) {
      const named = STYLE_HEADING.exec(style);
      if (named) return Number(named[1]);
      if (STYLE_DIGIT.test(style)) return Number(style);
    }
    const outline = Number.parseInt(wordValue(properties.getElementsByTagNameNS(W_NS, 'outlineLvl')[0]), 10);
    if (outline >= 0 && outline < 9) return outline + 1;
  }
  if (CHAPTER_SHAPE.test(text)) return 1;
  if (text.length < 40 && (SECTION_NUMERAL.test(text) || (SECTION_NUMBER.test(text) && TWO_HANZI.test(text)))) {
    return 2;
  }
  return 0;
}

/** The first `w:<name>` below `parent` in document order; Word writes it first, so try that first. */
function firstDescendant(parent: Element, name: string): Element | undefined {
  const first = parent.firstElementChild;
  if (first && first.localName === name && first.namespaceURI === W_NS) return first;
  return parent.getElementsByTagNameNS(W_NS, name)[0];
}

function wordValue(element: Element | undefined): string {
  if (!element) return '';
  return element.getAttributeNS(W_NS, 'val') ?? element.getAttribute('w:val') ?? '';
}

function tableRowOf(paragraph: Element): Element | null {
  for (let node: Element | null = paragraph; node; node = node.parentElement) {
    if (node.localName === 'tr') return node;
  }
  return null;
}

interface ReadParagraph {
  text: string;
  level: number;
  row: Element | null;
}

/** Body paragraphs in order, each table row folded into one "[表] " paragraph; empty ones left out. */
function buildParagraphs(read: ReadParagraph[]): ManuscriptParagraph[] {
  const out: ManuscriptParagraph[] = [];
  let chapter = FRONT_MATTER;
  let pending: { row: Element; cells: string[] } | null = null;
  const emit = (text: string) => out.push({ i: out.length, chapter, text });
  const emitPendingRow = () => {
    if (pending && pending.cells.length > 0) emit('[表] ' + pending.cells.join(' ｜ '));
    pending = null;
  };

  for (const { text, level, row } of read) {
    if (row) {
      if (pending && pending.row !== row) emitPendingRow();
      pending ??= { row, cells: [] };
      if (text) pending.cells.push(text);
      continue;
    }
    emitPendingRow();
    if (!text) continue;
    if (level === 1) chapter = text.slice(0, CHAPTER_NAME_LENGTH);
    emit(text);
  }
  emitPendingRow();
  return out;
}

/** Chinese characters (U+4E00 to U+9FA5) plus English words. */
function countWords(text: string): number {
  return countHanzi(text) + (text.match(ENGLISH_WORD)?.length ?? 0);
}

function countHanzi(text: string): number {
  let count = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code >= 0x4e00 && code <= 0x9fa5) count++;
  }
  return count;
}
