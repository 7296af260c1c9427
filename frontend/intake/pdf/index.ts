/**
 * Reader for PDF manuscripts with a text layer. A chunk of its own, with the PDF library, loaded
 * when the first PDF is opened. It imports nothing from the main bundle, so loading it runs only
 * the library and this reader.
 */
import type { ParsedManuscript } from '../manuscriptRecord';
import { countReferences } from '../references';
import { MAX_MANUSCRIPT_BYTES } from '../vocabulary';
import { tagChapters } from './chapters';
import { readPages } from './document';
import { removeFurniture } from './furniture';
import { headingLevels, joinBareLabels } from './headings';
import { bodyHeightOf } from './measures';
import { markOutline } from './outline';
import { assembleParagraphs } from './paragraphs';
import { countCharacters, poorLayerWarning } from './textLayer';
import { documentTitle } from './title';

/** A document with fewer text items than this has no text layer to read: a scan. */
const FEWEST_TEXT_ITEMS = 20;

export async function parsePdf(file: File): Promise<ParsedManuscript> {
  const started = performance.now();
  if (!file.name.toLowerCase().endsWith('.pdf')) throw new Error('不是 PDF 文件');
  if (file.size > MAX_MANUSCRIPT_BYTES) throw new Error('文件超过 50 MB，请压缩后重试');

  const { pages, pageCount, itemCount, imageCount, outline, metadataTitle } = await readPages(
    new Uint8Array(await file.arrayBuffer()),
  );
  if (itemCount < FEWEST_TEXT_ITEMS) {
    throw new Error(
      `这份 PDF 没有可用文字层（共 ${pageCount} 页，仅 ${itemCount} 个文字片段），多为扫描件。请上传 Word 版或做过 OCR 的 PDF。`,
    );
  }
  const bodyPages = removeFurniture(pages);
  const fromOutline = markOutline(bodyPages, outline) > 0;
  const lines = bodyPages.flat();
  const bodyHeight = bodyHeightOf(lines);
  const blocks = joinBareLabels(assembleParagraphs(lines), bodyHeight);
  if (blocks.length === 0) throw new Error('没能从 PDF 里还原出段落，请改用 Word 版');
  const texts = blocks.map((b) => b.text);

  const levels = headingLevels(blocks, bodyPages, bodyHeight, fromOutline);
  const { paragraphs, headings } = tagChapters(blocks, levels);
  const fullText = texts.join('\n');
  const counts = countCharacters(fullText);

  const references = countReferences(
    blocks.map((b, i) => ({ text: b.text, level: Math.max(0, levels[i]), hanging: b.hanging })),
  );
  const warnings: string[] = [];
  const poor = poorLayerWarning(texts, fullText, counts, headings.length);
  if (poor) warnings.push(poor);
  warnings.push('PDF 无样式信息，章节按标题形态识别，可能需要人工确认');
  if (!references.found) warnings.push('未找到「参考文献」段落，文献核验将跳过');
  if (imageCount > 0) warnings.push(`检测到 ${imageCount} 张图片，图片内容未参与评审`);

  return {
    fileName: file.name,
    title: documentTitle({
      pages,
      bodyPages,
      bodyHeight,
      chinese: counts.hanzi > counts.latinWords,
      metadataTitle,
      fileName: file.name,
    }),
    words: counts.hanzi + counts.latinWords,
    chapterCount: headings.filter((h) => h.level === 1 && h.counted).length,
    sectionCount: headings.filter((h) => h.level === 2 && h.counted).length,
    refCount: references.count,
    paragraphs,
    warnings,
    parsedMs: Math.max(1, Math.round(performance.now() - started)),
  };
}
