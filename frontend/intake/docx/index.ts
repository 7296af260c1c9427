/**
 * Reader for Word documents (.docx, WordprocessingML in its transitional or strict namespace):
 * unpacks word/document.xml with the styles and core properties beside it, walks the paragraphs
 * in document order and builds the manuscript record. Loaded as a chunk of its own, with JSZip,
 * when the first .docx is opened.
 */
import type { ParsedManuscript } from '../manuscriptRecord';
import { MAX_MANUSCRIPT_BYTES } from '../vocabulary';
import { readBody } from './body';
import { readParts } from './package';
import { withoutUnreadLeaves } from './prune';
import { readRecord } from './record';
import { readStyles } from './styles';
import { readTitle } from './title';

export { DOCUMENT_XML_TOO_LARGE, MAX_DOCUMENT_XML_BYTES } from './package';

export async function parseDocx(file: File): Promise<ParsedManuscript> {
  const started = performance.now();
  if (file.name.toLowerCase().endsWith('.doc')) {
    throw new Error('这是旧版 .doc 格式，请用 Word 另存为 .docx 后再上传');
  }
  if (file.size > MAX_MANUSCRIPT_BYTES) throw new Error('文件超过 50 MB，请压缩图片后重试');

  const parts = await readParts(file);
  const tree = new DOMParser().parseFromString(withoutUnreadLeaves(parts.document), 'application/xml');
  if (tree.getElementsByTagName('parsererror').length > 0) {
    throw new Error('文档结构损坏，Word 也无法正常打开，请重新导出');
  }
  const body = readBody(tree, readStyles(parts.styles));
  if (body.paragraphs.length === 0) throw new Error('没有读到任何段落，请确认文档不是纯图片或扫描件');

  const record = readRecord(body);
  const title = await readTitle(body, parts.core, file.name);
  return {
    fileName: file.name,
    title,
    ...record,
    parsedMs: Math.max(1, Math.round(performance.now() - started)),
  };
}
