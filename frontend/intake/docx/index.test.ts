import { describe, expect, it } from 'vitest';
import { docxBytes, docxOfSize, para, zipParts } from '../fixtures/docxWriter';
import { fileOf } from '../fixtures/nodeFiles';
import { universityBody, universityStyles } from '../fixtures/universityTemplate';
import { parseDocx } from './index';
import { failure, read } from './testReading';

describe('parseDocx refuses what it cannot read', () => {
  it.each<[string, string, () => Uint8Array | Promise<Uint8Array>]>([
    ['Thesis.DOC', '这是旧版 .doc 格式，请用 Word 另存为 .docx 后再上传', () => new Uint8Array(10)],
    ['thesis.docx', '文件超过 50 MB，请压缩图片后重试', () => new Uint8Array(52_428_801)],
    [
      'broken.docx',
      '文档结构损坏，Word 也无法正常打开，请重新导出',
      () => zipParts({ 'word/document.xml': '<w:document><w:body>' }),
    ],
    ['empty-part.docx', '文档结构损坏，Word 也无法正常打开，请重新导出', () => zipParts({ 'word/document.xml': '' })],
    ['empty-body.docx', '没有读到任何段落，请确认文档不是纯图片或扫描件', () => docxBytes('')],
  ])('%s → %s', async (name, message, bytes) => {
    expect(await failure(parseDocx(fileOf(name, await bytes())))).toBe(message);
  });

  it('reads a package of exactly 50 MB', async () => {
    const bytes = await docxOfSize(para('第一章 绪论'), 52_428_800);
    const result = await parseDocx(fileOf('big.docx', bytes));
    expect(result.paragraphs.map((p) => p.text)).toEqual(['第一章 绪论']);
  }, 60_000);
});

describe('parseDocx reads a whole document', () => {
  it('reads a thesis in the shape of a Chinese university template', async () => {
    const result = await read(universityBody, 'thesis.docx', { styles: universityStyles });
    expect(result.title).toBe('基于深度学习的学位论文评审方法研究');
    expect([...new Set(result.paragraphs.map((p) => p.chapter))]).toEqual([
      '前置',
      '摘要',
      '绪论',
      '相关工作',
      '参考文献',
      '致谢',
    ]);
    expect(result.paragraphs.find((p) => p.text === '目录')?.chapter).toBe('摘要');
    expect([result.chapterCount, result.sectionCount, result.refCount]).toEqual([2, 3, 3]);
    expect(result.warnings).toEqual(['未检测到图表（若为截图粘贴，规范检查可能不完整）']);
  });

  it('reports the file name unchanged and a whole number of milliseconds', async () => {
    const result = await read(para('正文'), '论文 Final.docx');
    expect(result.fileName).toBe('论文 Final.docx');
    expect(Number.isInteger(result.parsedMs) && result.parsedMs >= 1).toBe(true);
  });
});
