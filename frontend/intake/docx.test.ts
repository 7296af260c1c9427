import { describe, expect, it } from 'vitest';
import { DOCUMENT_XML_TOO_LARGE, headingLevel, MAX_DOCUMENT_XML_BYTES, paragraphText, parseDocx, W_NS } from './docx';
import {
  docxBytes,
  docxOfSize,
  documentXml,
  drawing,
  para,
  table,
  zipParts,
  type ParagraphOptions,
} from './fixtures/docxWriter';
import { fileOf } from './fixtures/nodeFiles';
import { zipBombDocx } from './fixtures/zipBomb';

const read = async (body: string, name = 'thesis.docx') => parseDocx(fileOf(name, await docxBytes(body)));
const failure = (promise: Promise<unknown>) =>
  promise.then(
    () => 'resolved',
    (error: Error) => error.message,
  );

/** The first `w:p` of a document built from the given body. */
const firstParagraph = (body: string) =>
  new DOMParser().parseFromString(documentXml(body), 'application/xml').getElementsByTagNameNS(W_NS, 'p')[0];

describe('parseDocx refuses what it cannot read', () => {
  it.each<[string, string, () => Uint8Array | Promise<Uint8Array>]>([
    ['Thesis.DOC', '这是旧版 .doc 格式，请用 Word 另存为 .docx 后再上传', () => new Uint8Array(10)],
    ['thesis.docx', '文件超过 50 MB，请压缩图片后重试', () => new Uint8Array(52_428_801)],
    [
      'no-document.docx',
      '文件无法解包：找不到 word/document.xml，可能不是有效的 docx',
      () => zipParts({ 'word/other.xml': '<a/>' }),
    ],
    [
      'broken.docx',
      '文档结构损坏，Word 也无法正常打开，请重新导出',
      () => zipParts({ 'word/document.xml': '<w:document><w:body>' }),
    ],
    ['empty-part.docx', '文档结构损坏，Word 也无法正常打开，请重新导出', () => zipParts({ 'word/document.xml': '' })],
    [
      'strict.docx',
      '没有读到任何段落，请确认文档不是纯图片或扫描件',
      () =>
        zipParts({
          'word/document.xml': documentXml(para('Test'), 'http://purl.oclc.org/ooxml/wordprocessingml/main'),
        }),
    ],
    ['empty-body.docx', '没有读到任何段落，请确认文档不是纯图片或扫描件', () => docxBytes('')],
  ])('%s → %s', async (name, message, bytes) => {
    expect(await failure(parseDocx(fileOf(name, await bytes())))).toBe(message);
  });

  it('passes the ZIP reader’s own message after the unpacking prefix', async () => {
    const message = await failure(parseDocx(fileOf('thesis.docx', 'plain text, not a package')));
    expect(message).toMatch(/^文件无法解包：\S/);
    expect(message).toContain('zip');
  });

  it('refuses a zip bomb once word/document.xml inflates past the ceiling', async () => {
    const bomb = zipBombDocx(MAX_DOCUMENT_XML_BYTES / 2 ** 20 + 8);
    expect(bomb.length).toBeLessThan(2 ** 20);
    expect(await failure(parseDocx(fileOf('bomb.docx', bomb)))).toBe(DOCUMENT_XML_TOO_LARGE);
  }, 60_000);

  it('reads a package of exactly 50 MB', async () => {
    const bytes = await docxOfSize(para('第一章 绪论'), 52_428_800);
    const result = await parseDocx(fileOf('big.docx', bytes));
    expect(result.paragraphs.map((p) => p.text)).toEqual(['第一章 绪论']);
  }, 60_000);
});

describe('paragraphText', () => {
  it.each([
    ['runs join with nothing between', '<w:p><w:r><w:t>研究</w:t></w:r><w:r><w:t>设计</w:t></w:r></w:p>', '研究设计'],
    [
      'a line break and a tab add nothing',
      '<w:p><w:r><w:t>第一行</w:t><w:br/><w:t>第二行</w:t><w:tab/><w:t>尾</w:t></w:r></w:p>',
      '第一行第二行尾',
    ],
    [
      'ideographic spaces are trimmed, inner blanks collapse',
      '<w:p><w:r><w:t xml:space="preserve">\u3000\u3000正文 \u00a0\t 继续 </w:t></w:r></w:p>',
      '正文 继续',
    ],
    [
      'a text box paragraph counts in its host',
      '<w:p><w:r><w:t>图注</w:t><w:txbxContent><w:p><w:r><w:t>框内</w:t></w:r></w:p></w:txbxContent></w:r></w:p>',
      '图注框内',
    ],
    [
      'field codes and deleted text are not text',
      '<w:p><w:r><w:instrText>PAGEREF _Toc1</w:instrText><w:delText>旧</w:delText><w:t>新</w:t></w:r></w:p>',
      '新',
    ],
  ])('%s', (_, xml, text) => {
    expect(paragraphText(firstParagraph(xml))).toBe(text);
  });
});

describe('headingLevel', () => {
  const level = (text: string, options: ParagraphOptions = {}) =>
    headingLevel(firstParagraph(para(text, options)), text);

  it.each<[string, ParagraphOptions, number]>([
    ['任意文字', { style: 'Heading2' }, 2],
    ['任意文字', { style: 'heading 1' }, 1],
    ['任意文字', { style: '标题 3' }, 3],
    ['任意文字', { style: '3' }, 3],
    ['任意文字', { style: 'Heading4' }, 4],
    ['正文', { style: 'berschrift2', outline: 0 }, 1],
    ['正文', { outline: 2 }, 3],
    ['第三章 研究设计', { style: 'Normal' }, 1],
    ['第三章 研究设计', { style: 'Normal', outline: 9 }, 1],
    ['正文', { style: 'Heading2', outline: 0 }, 2],
    ['正文', { style: '  ', outline: 1 }, 2],
  ])('%s with %o → %i', (text, options, expected) => {
    expect(level(text, options)).toBe(expected);
  });

  it.each([
    ['第三章 研究设计', 1],
    ['第十二篇 附论', 1],
    ['一、研究背景', 2],
    ['2.1 样本选择', 2],
    ['4.1.2、变量定义', 2],
    ['2.1 Sample', 0],
    ['一、' + '研'.repeat(38), 0],
    ['一、' + '研'.repeat(37), 2],
    ['三章 研究设计', 0],
    ['研究设计', 0],
  ])('without properties, %s → %i', (text, expected) => {
    expect(level(text)).toBe(expected);
  });

  it('finds styles by namespace whatever the prefix', () => {
    const xml =
      `<x:document xmlns:x="${W_NS}"><x:body><x:p><x:pPr><x:pStyle x:val="Heading1"/></x:pPr>` +
      '<x:r><x:t>Introduction</x:t></x:r></x:p></x:body></x:document>';
    const paragraph = new DOMParser().parseFromString(xml, 'application/xml').getElementsByTagNameNS(W_NS, 'p')[0];
    expect(headingLevel(paragraph, 'Introduction')).toBe(1);
  });
});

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
    // Heading levels of table cells still count.
    expect(result.chapterCount).toBe(3);
    expect(result.sectionCount).toBe(1);
  });

  it('emits the text of a text box both in its host paragraph and on its own', async () => {
    const result = await read(
      '<w:p><w:r><w:t>图 1</w:t><w:txbxContent><w:p><w:r><w:t>框内文字</w:t></w:r></w:p></w:txbxContent></w:r></w:p>',
    );
    expect(result.paragraphs.map((p) => p.text)).toEqual(['图 1框内文字', '框内文字']);
  });

  it('returns an empty list, not an error, when every paragraph is empty', async () => {
    const result = await read(para('') + para('   '));
    expect(result.paragraphs).toEqual([]);
    expect(result.title).toBe('thesis');
  });
});

describe('parseDocx counts, title and warnings', () => {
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
    ['参考文献：', 0],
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

  it.each([
    [
      'the first paragraph of 6 or more characters not starting with 摘要',
      para('摘要') + para('短标题') + para('摘要：本文研究评审') + para('基于知识图谱的推荐系统'),
      'a.docx',
      '基于知识图谱的推荐系统',
    ],
    ['the file name without .docx when there is none', para('摘要') + para('短'), 'My Thesis.DOCX', 'My Thesis'],
    ['a title cut to 80 characters', para('题'.repeat(100)), 'a.docx', '题'.repeat(80)],
  ])('title: %s', async (_, body, name, title) => {
    expect((await read(body, name)).title).toBe(title);
  });

  it('reports the file name unchanged and a whole number of milliseconds', async () => {
    const result = await read(para('正文'), '论文 Final.docx');
    expect(result.fileName).toBe('论文 Final.docx');
    expect(Number.isInteger(result.parsedMs) && result.parsedMs >= 1).toBe(true);
  });
});
