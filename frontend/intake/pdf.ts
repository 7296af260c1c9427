/**
 * Reader for PDF manuscripts with a text layer. A chunk of its own, with the PDF library, loaded
 * when the first PDF is opened. It imports nothing from the main bundle, so loading it runs only
 * the library and this reader.
 */
import { getDocument, GlobalWorkerOptions, OPS } from 'pdfjs-dist';
import type { TextItem } from 'pdfjs-dist/types/src/display/api';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import type { ManuscriptParagraph, ParsedManuscript } from './manuscriptRecord';
import { assembleLines, assembleParagraphs, classifyHeading, findColumnGutter, type PdfLine } from './pdfLayout';

GlobalWorkerOptions.workerSrc = workerUrl;

const MAX_PDF_BYTES = 50 * 1024 * 1024;
const FRONT_MATTER = '前置';
const MATTER = /^(参考文献|references|致谢|附录|摘要|abstract|关键词|keywords)/i;
const REFERENCES_HEADING = /^(参考文献|references)\s*[:：]?/i;
const NOT_A_TITLE = /^(摘要|abstract|关键词|keywords)/i;
const NUMBERED_ENTRY = /^\d+[.、]/;
const BRACKETED_NUMBER = /\[\d+\]/g;
const HANZI = /[\u4e00-\u9fa5]/g;
const LATIN_WORD = /[A-Za-z]+/g;
/** One character three or more times in a row, each maximal run once. */
const REPEATED_CHARACTER = /([^\n])\1{2,}/gu;
const HANZI_GAP = /[\u4e00-\u9fa5] [\u4e00-\u9fa5]/g;

interface Heading {
  level: 1 | 2;
  text: string;
}

export async function parsePdf(file: File): Promise<ParsedManuscript> {
  const started = performance.now();
  if (!file.name.toLowerCase().endsWith('.pdf')) throw new Error('不是 PDF 文件');
  if (file.size > MAX_PDF_BYTES) throw new Error('文件超过 50 MB，请压缩后重试');

  const { lines, pageCount, itemCount, imageCount } = await readPages(new Uint8Array(await file.arrayBuffer()));
  if (itemCount < 20) {
    throw new Error(
      `这份 PDF 没有可用文字层（共 ${pageCount} 页，仅 ${itemCount} 个文字片段），多为扫描件。请上传 Word 版或做过 OCR 的 PDF。`,
    );
  }
  const texts = assembleParagraphs(lines);
  if (texts.length === 0) throw new Error('没能从 PDF 里还原出段落，请改用 Word 版');

  const headings: Heading[] = [];
  let chapter = FRONT_MATTER;
  const paragraphs: ManuscriptParagraph[] = texts.map((text, i) => {
    const level = classifyHeading(text);
    if (level === 1) {
      chapter = text.slice(0, 40);
      headings.push({ level, text: chapter });
    } else if (level === 2) {
      headings.push({ level, text: text.slice(0, 40) });
    }
    return { i, chapter, text };
  });
  const fullText = texts.join('\n');

  const repeats = fullText.match(REPEATED_CHARACTER)?.length ?? 0;
  const hanziGaps = fullText.match(HANZI_GAP)?.length ?? 0;
  const lengths = texts.map((t) => t.length).sort((a, b) => a - b);
  const poor = repeats > 5 || hanziGaps > 30 || (headings.length === 0 && lengths[Math.floor(lengths.length / 2)] < 12);

  const referencesAt = texts.findIndex((t) => REFERENCES_HEADING.test(t.trim()));
  const warnings: string[] = [];
  if (poor) {
    warnings.push(
      `PDF 文字层质量差（重复字符 ${repeats} 处、汉字间空格 ${hanziGaps} 处），可能来自扫描/知网导出。建议改用 Word 版，否则评审会基于残缺文本`,
    );
  }
  warnings.push('PDF 无样式信息，章节按标题形态识别，可能需要人工确认');
  if (referencesAt < 0) warnings.push('未找到「参考文献」段落，文献核验将跳过');
  if (imageCount > 0) warnings.push(`检测到 ${imageCount} 张图片，图片内容未参与评审`);

  return {
    fileName: file.name,
    title: (texts.find((t) => t.length >= 6 && !NOT_A_TITLE.test(t)) ?? file.name.replace(/\.pdf$/i, '')).slice(0, 80),
    words: (fullText.match(HANZI)?.length ?? 0) + (fullText.match(LATIN_WORD)?.length ?? 0),
    chapterCount: headings.filter((h) => h.level === 1 && !MATTER.test(h.text)).length,
    sectionCount: headings.filter((h) => h.level === 2).length,
    refCount: referencesAt < 0 ? 0 : countReferences(texts.slice(referencesAt + 1)),
    paragraphs,
    warnings,
    parsedMs: Math.max(1, Math.round(performance.now() - started)),
  };
}

/**
 * Opens the document and reads its pages one after another: text pieces into lines (left column
 * before right), items and painted images counted. The document and the worker the library started
 * for it are released at the end, whether the reading succeeded or not.
 */
async function readPages(data: Uint8Array) {
  const task = getDocument({
    data,
    isEvalSupported: false,
    cMapUrl: '/pdfjs/cmaps/',
    cMapPacked: true,
    standardFontDataUrl: '/pdfjs/standard_fonts/',
  });
  try {
    const pdf = await task.promise;
    const lines: PdfLine[] = [];
    let itemCount = 0;
    let imageCount = 0;
    for (let n = 1; n <= pdf.numPages; n++) {
      const page = await pdf.getPage(n);
      const { items } = await page.getTextContent();
      itemCount += items.length;
      const pieces = items.filter((item): item is TextItem => 'str' in item);
      const gutter = findColumnGutter(
        pieces.map((p) => p.transform[4]),
        page.getViewport({ scale: 1 }).width,
      );
      if (gutter === null) {
        lines.push(...assembleLines(pieces, n));
      } else {
        lines.push(
          ...assembleLines(
            pieces.filter((p) => p.transform[4] < gutter),
            n,
          ),
        );
        lines.push(
          ...assembleLines(
            pieces.filter((p) => p.transform[4] >= gutter),
            n,
          ),
        );
      }
      const { fnArray } = await page.getOperatorList();
      for (const fn of fnArray) if (fn === OPS.paintImageXObject) imageCount++;
    }
    return { lines, pageCount: pdf.numPages, itemCount, imageCount };
  } finally {
    await task.destroy();
  }
}

/** The larger of the bracketed numbers after the references heading and its numbered entries. */
function countReferences(after: string[]): number {
  let bracketed = 0;
  let numbered = 0;
  for (const text of after) {
    bracketed += text.match(BRACKETED_NUMBER)?.length ?? 0;
    const entry = text.trim();
    if (NUMBERED_ENTRY.test(entry) && entry.length > 8) numbered++;
  }
  return Math.max(bracketed, numbered);
}
