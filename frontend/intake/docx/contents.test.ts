import { describe, expect, it } from 'vitest';
import { contentsField, para, stylesXml } from '../fixtures/docxWriter';
import { read } from './testReading';

describe('the table of contents', () => {
  const tocStyles = stylesXml([
    { id: 'a', name: 'Normal', isDefault: true },
    { id: '1', name: 'heading 1', basedOn: 'a', outline: 0 },
    { id: '10', name: 'toc 1', basedOn: 'a' },
    { id: '20', name: 'toc 2', basedOn: 'a' },
  ]);
  it.each<[string, string, string[]]>([
    [
      'a heading over contents lines in toc styles is the title, and the lines are no headings',
      para('新媒体环境下的舆论引导研究', { style: '1' }) +
        para('第一章 绪论\t1', { style: '10' }) +
        para('1.1 研究背景\t2', { style: '20' }) +
        para('第二章 研究设计\t5', { style: '10' }) +
        para('第一章 绪论', { style: '1' }) +
        para('正文。') +
        para('第二章 研究设计', { style: '1' }),
      ['前置', '第一章 绪论', '第二章 研究设计'],
    ],
    [
      'a heading over a contents field whose lines have no style, the contents’ heading between',
      para('User Guide', { style: '1' }) +
        para('Table of Contents', { style: '1' }) +
        contentsField('Overview 4') +
        para('Concepts 6') +
        para('Overview', { style: '1' }) +
        para('Concepts', { style: '1' }),
      ['前置', 'Table of Contents', 'Overview', 'Concepts'],
    ],
    [
      'a first chapter that the contents list stays a chapter',
      para('Document versions', { style: '1' }) +
        para('1.Document versions\t2', { style: '10' }) +
        para('2.Introduction\t5', { style: '10' }) +
        para('Introduction', { style: '1' }),
      ['Document versions', 'Introduction'],
    ],
    [
      'a first heading without contents after it stays a chapter',
      para('Introduction', { style: '1' }) + para('Text.') + para('Method', { style: '1' }),
      ['Introduction', 'Method'],
    ],
  ])('contents: %s', async (_, body, chapters) => {
    const result = await read(body, 'thesis.docx', { styles: tocStyles });
    expect([...new Set(result.paragraphs.map((p) => p.chapter))]).toEqual(chapters);
    // The contents' own heading names a chapter for the lines under it but is none.
    expect(result.chapterCount).toBe(chapters.filter((c) => c !== '前置' && c !== 'Table of Contents').length);
  });
});
