import { describe, expect, it } from 'vitest';
import {
  DOCUMENT_XML_TOO_LARGE,
  MAX_DOCUMENT_XML_BYTES,
  parseDocx,
  readBody,
  readStyles,
  W_NS,
  withoutUnreadLeaves,
} from './docx';
import {
  contentsField,
  coreXml,
  docxBytes,
  docxOfSize,
  documentXml,
  drawing,
  para,
  stylesXml,
  table,
  textBox,
  zipParts,
  type ParagraphOptions,
  type StyleOptions,
} from './fixtures/docxWriter';
import { fileOf } from './fixtures/nodeFiles';
import { universityBody, universityStyles } from './fixtures/universityTemplate';
import { zipBombDocx } from './fixtures/zipBomb';

const STRICT_NS = 'http://purl.oclc.org/ooxml/wordprocessingml/main';

const read = async (body: string, name = 'thesis.docx', parts: { styles?: string; core?: string } = {}) =>
  parseDocx(fileOf(name, await docxBytes(body, parts)));
const failure = (promise: Promise<unknown>) =>
  promise.then(
    () => 'resolved',
    (error: Error) => error.message,
  );

/** Text and level of every `w:p` of a document built from the given body and styles. */
const walk = (body: string, styles?: string) =>
  readBody(new DOMParser().parseFromString(documentXml(body), 'application/xml'), readStyles(styles)).paragraphs.map(
    (p) => ({ text: p.text, level: p.level }),
  );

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

describe('paragraph text', () => {
  it.each([
    ['runs join with nothing between', '<w:p><w:r><w:t>研究</w:t></w:r><w:r><w:t>设计</w:t></w:r></w:p>', ['研究设计']],
    [
      'a line break and a tab give a blank',
      '<w:p><w:r><w:t>User manual</w:t><w:br/><w:t>V3.5</w:t><w:tab/><w:t>尾</w:t></w:r></w:p>',
      ['User manual V3.5 尾'],
    ],
    [
      'tab stops in the paragraph properties are not tabs',
      '<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="420"/></w:tabs></w:pPr><w:r><w:t>正文</w:t></w:r></w:p>',
      ['正文'],
    ],
    [
      'ideographic spaces are trimmed, inner blanks collapse',
      '<w:p><w:r><w:t xml:space="preserve">\u3000\u3000正文 \u00a0\t 继续 </w:t></w:r></w:p>',
      ['正文 继续'],
    ],
    [
      'a text box: its text stays out of the anchor and follows it once, its VML copy skipped',
      `<w:p><w:r><w:t>图注</w:t>${textBox(para('框内第一段') + para('框内第二段'))}</w:r><w:r><w:t>之后</w:t></w:r></w:p>` +
        para('下一段'),
      ['图注之后', '框内第一段', '框内第二段', '下一段'],
    ],
    [
      'field codes and deleted text are not text',
      '<w:p><w:r><w:instrText>PAGEREF _Toc1</w:instrText><w:delText>旧</w:delText><w:t>新</w:t></w:r></w:p>',
      ['新'],
    ],
  ])('%s', (_, xml, texts) => {
    expect(
      walk(xml)
        .map((p) => p.text)
        .filter(Boolean),
    ).toEqual(texts);
  });
});

describe('unread empty elements are cut before the parse', () => {
  const root = (binding: string, inner: string) => `<?xml version="1.0"?><x:document ${binding}>${inner}</x:document>`;
  const w = `xmlns:x="${W_NS}"`;
  it.each([
    [
      'run and paragraph noise goes, what is read stays',
      w,
      '<x:pPr><x:spacing x:after="0"/><x:ind x:hanging="420"/><x:jc x:val="center"/></x:pPr>' +
        '<x:rPr><x:rFonts x:ascii="A"/><x:i/><x:b/><x:bCs/><x:u x:val="single"/><x:sz x:val="32"/><x:szCs x:val="32"/></x:rPr>',
      '<x:pPr><x:ind x:hanging="420"/><x:jc x:val="center"/></x:pPr><x:rPr><x:b/><x:sz x:val="32"/></x:rPr>',
    ],
    ['a ">" inside a quoted value', w, `<x:lang x:val="a>b"/><x:lang x:eastAsia='c>d' /><x:t>x</x:t>`, '<x:t>x</x:t>'],
    [
      'an element with content is kept',
      w,
      '<x:lang x:val="en"></x:lang><x:u></x:u>',
      '<x:lang x:val="en"></x:lang><x:u></x:u>',
    ],
    ['the default namespace', `xmlns="${W_NS}"`, '<lang val="en"/><b/>', '<b/>'],
    ['the strict namespace', `xmlns:x="${STRICT_NS}"`, '<x:proofErr/><x:t>y</x:t>', '<x:t>y</x:t>'],
    ['another prefix is left alone', `${w} xmlns:a="urn:a"`, '<a:lang/><x:lang/>', '<a:lang/>'],
    ['no WordprocessingML binding: nothing goes', 'xmlns:x="urn:other"', '<x:lang/>', '<x:lang/>'],
  ])('%s', (_, binding, inner, kept) => {
    expect(withoutUnreadLeaves(root(binding, inner))).toBe(root(binding, kept));
  });
});

describe('heading levels', () => {
  /** The level of one paragraph standing after a level-1 heading, so that levels count from 1. */
  const level = (text: string, options: ParagraphOptions = {}, styles?: StyleOptions[]) =>
    walk(para('第一章 绪论') + para(text, options), styles && stylesXml(styles))[1].level;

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
    ['CHAPTER I. Looking-Glass house', {}, 1],
    ['Chapter 12', {}, 1],
    ['Chapters of history', {}, 0],
    ['正文', { style: 'Heading2', outline: 0 }, 2],
    ['正文', { style: '  ', outline: 1 }, 2],
  ])('%s with %o → %i', (text, options, expected) => {
    expect(level(text, options)).toBe(expected);
  });

  it.each<[string, string, StyleOptions[], number]>([
    ['a localised style id, found by its name', 'berschrift2', [{ id: 'berschrift2', name: 'heading 2' }], 2],
    ['a French one', 'Titre1', [{ id: 'Titre1', name: 'heading 1' }], 1],
    [
      'a custom style based on a heading',
      'Pealkiri11',
      [
        { id: 'Heading1', name: 'heading 1' },
        { id: 'Pealkiri11', name: 'Pealkiri 11', basedOn: 'Heading1' },
      ],
      1,
    ],
    ['the outline level set in the style', 'a5', [{ id: 'a5', name: '论文节标题', outline: 1 }], 2],
    [
      'a style’s own outline level over the one it is based on',
      'a7',
      [
        { id: 'a5', name: '章', outline: 0 },
        { id: 'a7', name: '节', basedOn: 'a5', outline: 1 },
      ],
      2,
    ],
    [
      'outline level 9 (body text) in a style based on a heading',
      'TOCHeading',
      [
        { id: 'Heading1', name: 'heading 1' },
        { id: 'TOCHeading', name: 'TOC Heading', basedOn: 'Heading1', outline: 9 },
      ],
      0,
    ],
    [
      'styles based on each other in a circle',
      'x',
      [
        { id: 'x', name: 'x', basedOn: 'y' },
        { id: 'y', name: 'y', basedOn: 'x' },
      ],
      0,
    ],
    ['a style missing from the table, read by its id', 'Heading2', [{ id: 'Other', name: 'Other' }], 2],
  ])('%s', (_, style, styles, expected) => {
    expect(level('任意文字', { style }, styles)).toBe(expected);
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

  it('reads the paragraph styles among latent, table, character and empty ones, whatever the prefix', () => {
    const styles =
      `<?xml version="1.0"?><s:styles xmlns:s="${W_NS}">` +
      '<s:docDefaults><s:rPrDefault><s:rPr><s:sz s:val="24"/></s:rPr></s:rPrDefault></s:docDefaults>' +
      '<s:latentStyles s:count="1"><s:lsdException s:name="heading 1"/></s:latentStyles>' +
      '<s:style s:type="paragraph" s:styleId="Empty"/>' +
      '<s:style s:type="table" s:styleId="Grid"><s:name s:val="heading 1"/>' +
      '<s:tblStylePr s:type="firstRow"><s:pPr><s:outlineLvl s:val="0"/></s:pPr></s:tblStylePr></s:style>' +
      '<s:style s:type="character" s:styleId="H1Char"><s:name s:val="heading 1 Char"/></s:style>' +
      '<s:style s:type="numbering" s:styleId="NoList"/>' +
      `<s:style s:type='paragraph' s:styleId="Kapitel"><s:name s:val="heading 1"/></s:style>` +
      '<s:style s:type="paragraph" s:styleId="Abschnitt"><s:name s:val="Abschnitt"/><s:basedOn s:val="Kapitel"/>' +
      '<s:pPr><s:outlineLvl s:val="1"/></s:pPr><s:rPr><s:sz s:val="30"/></s:rPr></s:style>' +
      '</s:styles>';
    const table = readStyles(styles);
    expect(
      ['Empty', 'Grid', 'H1Char', 'Kapitel', 'Abschnitt'].map((id) => {
        const facts = table.lookup(id);
        return facts && [facts.level, facts.size];
      }),
    ).toEqual([[0, 24], undefined, undefined, [1, 24], [2, 30]]);
  });

  it('finds styles by namespace whatever the prefix', () => {
    const xml =
      `<x:document xmlns:x="${W_NS}"><x:body><x:p><x:pPr><x:pStyle x:val="Heading1"/></x:pPr>` +
      '<x:r><x:t>Introduction</x:t></x:r></x:p></x:body></x:document>';
    const body = readBody(new DOMParser().parseFromString(xml, 'application/xml'), readStyles(undefined));
    expect(body.paragraphs[0].level).toBe(1);
  });

  it.each<[string, string, number[]]>([
    [
      'without level 1, the highest level used is the top',
      para('About', { style: 'Heading2' }) +
        para('Detail', { style: 'Heading3' }) +
        para('Next', { style: 'Heading2' }),
      [1, 2, 1],
    ],
    [
      'a lone top heading opening the document over lower ones is its title',
      para('Haglund / Hein') +
        para('DDS Performance', { style: 'Heading2' }) +
        para('Introduction', { style: 'Heading3' }) +
        para('Results', { style: 'Heading3' }),
      [0, 0, 1, 1],
    ],
    [
      'heading levels inside tables and text boxes do not count',
      para('第一章 绪论') +
        table([['第二章 表内', 'x']]).replace('<w:p>', '<w:p><w:pPr><w:outlineLvl w:val="0"/></w:pPr>') +
        `<w:p><w:r>${textBox(para('框内标题', { style: 'Heading1' }))}</w:r></w:p>`,
      [1, 0, 0, 0, 0],
    ],
    [
      'with no heading at all, bold lines in capitals are chapters',
      para('PACKAGE CONTENTS', { bold: true }) +
        para('pscan_chip.cpp source file') +
        '<w:p><w:r><w:t>-</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>MATRIX FILE</w:t></w:r></w:p>' +
        para('NOTE: NOT A HEADING.', { bold: true }) +
        para('LOUD BUT NOT BOLD'),
      [1, 0, 1, 0, 0],
    ],
  ])('%s', (_, body, levels) => {
    expect(walk(body).map((p) => p.level)).toEqual(levels);
  });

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

  const titleStyles = stylesXml([
    { id: 'Normal', name: 'Normal', isDefault: true },
    { id: 'Title', name: 'Title', basedOn: 'Normal', pt: 28 },
    { id: 'Subtitle', name: 'Subtitle', basedOn: 'Normal', pt: 14 },
  ]);
  it.each<[string, string, { styles?: string; core?: string }, string]>([
    [
      'the Title style, consecutive paragraphs joined',
      para('Cover note', { pt: 40 }) +
        para('Lib3MF', { style: 'Title' }) +
        para('Library', { style: 'Title' }) +
        para('Open Source Toolkit', { style: 'Subtitle' }),
      { styles: titleStyles },
      'Lib3MF Library',
    ],
    [
      'else the largest type before the first chapter, over a larger cover label after it',
      para('本科毕业论文', { pt: 18 }) +
        para('基于知识图谱的电影推荐系统', { pt: 22, bold: true }) +
        para('学院：信息学院', { pt: 14 }) +
        para('第一章 绪论', { pt: 30 }) +
        para('正文'.repeat(30)),
      {},
      '基于知识图谱的电影推荐系统',
    ],
    [
      'type of the body’s size stands out when centred, the first of equals',
      para('THROUGH THE LOOKING-GLASS', { centred: true }) +
        para('By Lewis Carroll', { centred: true }) +
        para('CHAPTER I. Looking-Glass house', { bold: true, pt: 12 }) +
        para('One thing was certain.'),
      {},
      'THROUGH THE LOOKING-GLASS',
    ],
    [
      'a lone top heading opening the document',
      para('Haglund / Hein') + para('DDS Performance', { style: 'Heading2' }) + para('Intro', { style: 'Heading3' }),
      {},
      'DDS Performance',
    ],
    ['an abstract is never the title', para('摘要', { pt: 20 }) + para('正文。'), {}, 'My Thesis'],
    ['else the metadata title', para('Ouch.'), { core: coreXml('A Study of Theses') }, 'A Study of Theses'],
    ['not a generic one', para('Ouch.'), { core: coreXml('Contents') }, 'My Thesis'],
    ['nor a file name', para('Ouch.'), { core: coreXml('Pscan-ChIP_README.docx') }, 'My Thesis'],
    [
      'where nothing stands out, the first paragraph of 6 or more characters not starting with 摘要',
      para('摘要') + para('短标题') + para('摘要：本文研究评审') + para('基于知识图谱的推荐系统') + para('第一章 绪论'),
      {},
      '基于知识图谱的推荐系统',
    ],
    [
      'else the file name without .docx',
      para('短') + `<w:p><w:r>${textBox(para('框内的一段文字'))}</w:r></w:p>` + para('第一章 绪论'),
      {},
      'My Thesis',
    ],
    ['cut to 80 characters', para('题'.repeat(100), { pt: 20 }) + para('正文'.repeat(60)), {}, '题'.repeat(80)],
    [
      'the cell after a cover table’s title label, blanks between its characters',
      table([
        ['学 校', '某某大学'],
        ['题    目', '新媒体环境下的舆论引导研究'],
        ['学 院', '新闻与传播学院'],
      ]) +
        para('摘要', { style: 'Heading1' }) +
        para('正文'.repeat(30)),
      {},
      '新媒体环境下的舆论引导研究',
    ],
    [
      'a label “论文题目：” over a larger cover label, and “Title” in English',
      para('本科毕业论文', { pt: 26, bold: true }) +
        table([
          ['论文题目：', '基于知识图谱的电影推荐系统'],
          ['Title', 'A Movie Recommender Built on a Knowledge Graph'],
        ]) +
        para('第一章 绪论'),
      {},
      '基于知识图谱的电影推荐系统',
    ],
    [
      'a labelled title that goes on in the rows under it, in the same column',
      table([
        ['题    目', '新媒体环境下的舆论'],
        ['', '引导研究'],
        ['', 'A Study of Guidance'],
      ]) +
        table([
          ['', '另一张表'],
          ['学 院', '新闻与传播学院'],
        ]) +
        para('第一章 绪论'),
      {},
      '新媒体环境下的舆论引导研究 A Study of Guidance',
    ],
    [
      'else the most prominent cover cell',
      table([[{ text: '新媒体环境下的舆论引导研究', pt: 22, bold: true }], ['学院：新闻与传播学院']]) +
        para('第一章 绪论') +
        para('正文'.repeat(30)),
      {},
      '新媒体环境下的舆论引导研究',
    ],
    [
      'a heading followed by the table of contents',
      para('新媒体环境下的舆论引导研究', { style: 'Heading1' }) +
        para('目录', { style: 'TOCHeading' }) +
        para('第一章 绪论\t1', { style: 'TOC1' }) +
        para('第一章 绪论', { style: 'Heading1' }),
      {},
      '新媒体环境下的舆论引导研究',
    ],
  ])('title: %s', async (_, body, parts, title) => {
    expect((await read(body, 'My Thesis.DOCX', parts)).title).toBe(title);
  });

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

  it.each<[string, string, [number, number, number]]>([
    [
      'under 参考文献 without a level-1 heading, numbered entries stay entries and the list goes on',
      para('一、研究背景') +
        para('正文。') +
        para('二、研究方法') +
        para('参考文献') +
        para('1、张三. 新闻学概论. 北京, 2018.') +
        para('2、李四. 传播学教程. 北京出版社.'),
      [2, 0, 2],
    ],
    [
      'in a styled thesis, short numbered entries are not sections',
      para('绪论', { style: 'Heading1' }) +
        para('研究背景', { style: 'Heading2' }) +
        para('参考文献', { style: 'Heading1' }) +
        ['张三', '李四', '王五', '赵六'].map((name, k) => para(`${k + 1}. ${name}. 新闻学概论.`)).join(''),
      [1, 1, 4],
    ],
    [
      'outside a reference list, a numbered citation is no heading, a numbered heading still is',
      para('第一章 绪论') +
        para('1. 王五. 网络舆论研究. 上海: 人民出版社, 2020.') +
        para('1.1 研究背景') +
        para('3.2 2019年以来的变化'),
      [1, 2, 0],
    ],
  ])('numbered entries: %s', async (_, body, counts) => {
    const result = await read(body);
    expect([result.chapterCount, result.sectionCount, result.refCount]).toEqual(counts);
  });

  it('reports the file name unchanged and a whole number of milliseconds', async () => {
    const result = await read(para('正文'), '论文 Final.docx');
    expect(result.fileName).toBe('论文 Final.docx');
    expect(Number.isInteger(result.parsedMs) && result.parsedMs >= 1).toBe(true);
  });
});
