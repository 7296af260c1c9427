import { describe, expect, it } from 'vitest';
import { documentXml, drawing, para, table, textBox, zipParts } from '../fixtures/docxWriter';
import { fileOf } from '../fixtures/nodeFiles';
import { parseDocx } from './index';
import { read, STRICT_NS } from './testReading';

describe('parseDocx builds the paragraph list', () => {
  it('tags paragraphs with their chapter and folds table rows', async () => {
    const long = '第一章 ' + '很长的章节标题'.repeat(7);
    const result = await read(
      para('摘要') +
        para('短') +
        para('') +
        para(long) +
        table([
          ['变量', '定义'],
          ['', '仅一格'],
          ['', ''],
        ]) +
        table([['下一表', '同一章']]) +
        para('一、研究背景') +
        para('第二章 研究设计', { style: 'Heading1' }) +
        table([['第三章 表格里的标题', '不改章节']]),
    );
    const chapter1 = long.slice(0, 40);
    expect(result.paragraphs).toEqual([
      { i: 0, chapter: '前置', text: '摘要' },
      { i: 1, chapter: '前置', text: '短' },
      { i: 2, chapter: chapter1, text: long },
      { i: 3, chapter: chapter1, text: '[表] 变量 ｜ 定义' },
      { i: 4, chapter: chapter1, text: '[表] 仅一格' },
      { i: 5, chapter: chapter1, text: '[表] 下一表 ｜ 同一章' },
      { i: 6, chapter: chapter1, text: '一、研究背景' },
      { i: 7, chapter: '第二章 研究设计', text: '第二章 研究设计' },
      { i: 8, chapter: '第二章 研究设计', text: '[表] 第三章 表格里的标题 ｜ 不改章节' },
    ]);
    expect(Object.keys(result.paragraphs[0])).toEqual(['i', 'chapter', 'text']);
    // A heading shape inside a table cell is not a heading.
    expect(result.chapterCount).toBe(2);
    expect(result.sectionCount).toBe(1);
  });

  it('emits the text of a text box once, after its anchor', async () => {
    const result = await read(`<w:p><w:r><w:t>图 1</w:t>${textBox(para('框内文字'))}</w:r></w:p>`);
    expect(result.paragraphs.map((p) => p.text)).toEqual(['图 1', '框内文字']);
    expect(result.words).toBe(5);
  });

  it('reads a document in the strict namespace', async () => {
    const bytes = await zipParts({ 'word/document.xml': documentXml(para('第一章 Test'), STRICT_NS) });
    const result = await parseDocx(fileOf('strict.docx', bytes));
    expect(result.paragraphs).toEqual([{ i: 0, chapter: '第一章 Test', text: '第一章 Test' }]);
    expect(result.chapterCount).toBe(1);
  });

  it('returns an empty list, not an error, when every paragraph is empty', async () => {
    const result = await read(para('') + para('   '));
    expect(result.paragraphs).toEqual([]);
    expect(result.title).toBe('thesis');
  });
});

describe('parseDocx counts and warnings', () => {
  it.each([
    ['研究设计 and peer-reviewed work', 7],
    ["don't stop 2024 年", 3],
    ['A-B-C x--y', 3],
    ['１２３ 456 ÅB', 1],
  ])('words of %s → %i', async (text, words) => {
    expect((await read(para(text))).words).toBe(words);
  });

  it('counts chapters without front and back matter, and references after the heading', async () => {
    const result = await read(
      para('摘要', { style: 'Heading1' }) +
        para('第一章 绪论') +
        para('第二章 方法') +
        para('参考文献', { style: 'Heading1' }) +
        para('[1] 张三. 论文评审研究[J]. 2020.') +
        para('2. 短条目') +
        para('3、李四. 学位论文规范[M]. 北京: 出版社, 2019.') +
        para('致谢', { style: 'Heading1' }) +
        para('感谢导师。'),
    );
    expect(result.chapterCount).toBe(2);
    expect(result.refCount).toBe(2);
    expect(result.paragraphs.find((p) => p.text === '感谢导师。')?.chapter).toBe('致谢');
    expect(result.paragraphs.find((p) => p.text.startsWith('[1]'))?.chapter).toBe('参考文献');
    expect(result.warnings).toEqual(['未检测到图表（若为截图粘贴，规范检查可能不完整）']);
  });

  it.each([
    ['参考文献：', 1],
    ['References to earlier work', 0],
    ['References  ', 1],
    ['REFERENCES', 1],
  ])('%s as the references heading gives refCount %i', async (heading, refCount) => {
    const result = await read(para(heading) + para('[1] Smith J. Reviewing theses. 2020.'));
    expect(result.refCount).toBe(refCount);
    expect(result.warnings.includes('未找到「参考文献」段落，文献核验将跳过')).toBe(refCount === 0);
  });

  it('gives all three warnings in order for a plain document', async () => {
    const result = await read(para('只是一段普通的正文文字。') + para('第二段正文。', { style: 'Heading5' }));
    expect(result.warnings).toEqual([
      '未识别到章节标题（可能未使用标题样式），将按段落切分',
      '未找到「参考文献」段落，文献核验将跳过',
      '未检测到图表（若为截图粘贴，规范检查可能不完整）',
    ]);
  });

  it.each([
    ['drawing', drawing()],
    ['VML picture', '<w:p><w:r><w:pict/></w:r></w:p>'],
  ])('a %s counts as a figure', async (_, figure) => {
    const result = await read(para('第一章 绪论') + figure + para('参考文献'));
    expect(result.warnings).toEqual([]);
  });
});
