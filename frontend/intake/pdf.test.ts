import { beforeAll, describe, expect, it, vi } from 'vitest';
import './fixtures/pdfWorkerInProcess';
import { fileOf } from './fixtures/nodeFiles';
import { buildPdf, pdfOfSize, type PdfPage, type PdfText } from './fixtures/pdfWriter';
import { parsePdf } from './pdf';

const STYLE_WARNING = 'PDF 无样式信息，章节按标题形态识别，可能需要人工确认';
const NO_REFERENCES = '未找到「参考文献」段落，文献核验将跳过';

/** One piece per line, top down from y 800, 14 units apart; blank lines leave a paragraph gap. */
function column(lines: string[], x = 50, top = 800): PdfText[] {
  return lines.flatMap((text, i) => (text ? [{ x, y: top - i * 14, text }] : []));
}

const read = (pages: PdfPage[], name = 'paper.pdf') => parsePdf(fileOf(name, buildPdf(pages)));
const texts = (result: { paragraphs: { text: string }[] }) => result.paragraphs.map((p) => p.text);
const failure = (promise: Promise<unknown>) =>
  promise.then(
    () => 'resolved',
    (error: Error) => error.message,
  );

/** Twenty lines of body text, enough for the text-layer check. */
const filler = Array.from({ length: 20 }, (_, i) => `正文第 ${i + 1} 行，论述研究的背景与问题`);

beforeAll(() => {
  // The PDF library reports fonts it cannot load through the console; the fixtures embed none.
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

describe('parsePdf reads the structure of a text layer', () => {
  it('tags paragraphs with chapters and counts headings, references and images', async () => {
    const result = await read([
      {
        texts: column([
          '基于知识图谱的电影推荐系统',
          '',
          '摘要',
          '本文研究推荐。',
          '',
          '第一章 绪论',
          ...filler.slice(0, 10),
          '1.1 研究背景',
          '背景段落。',
          '第二章 方法',
          '2.1 数据',
          '参考文献',
          '[1] 张三. 推荐系统研究[J]. 2020.',
          '',
          '[2] 李四. 知识图谱[M]. 2019.',
        ]),
        images: 2,
      },
    ]);
    expect(result.title).toBe('基于知识图谱的电影推荐系统');
    expect(result.paragraphs.slice(0, 5)).toEqual([
      { i: 0, chapter: '前置', text: '基于知识图谱的电影推荐系统' },
      { i: 1, chapter: '摘要', text: '摘要' },
      { i: 2, chapter: '摘要', text: '本文研究推荐。' },
      { i: 3, chapter: '第一章 绪论', text: '第一章 绪论' },
      { i: 4, chapter: '第一章 绪论', text: filler.slice(0, 10).join('') },
    ]);
    expect(result.paragraphs.at(-1)).toEqual({ i: 11, chapter: '参考文献', text: '[2] 李四. 知识图谱[M]. 2019.' });
    expect(result).toMatchObject({ chapterCount: 2, sectionCount: 2, refCount: 2 });
    expect(result.warnings).toEqual([STYLE_WARNING, '检测到 2 张图片，图片内容未参与评审']);
  });

  it('reads the left column before the right one', async () => {
    const left = Array.from({ length: 22 }, (_, i) => `左栏第${i + 1}行`);
    const right = Array.from({ length: 22 }, (_, i) => `右栏第${i + 1}行`);
    const result = await read([
      { texts: [...column(['1. Introduction', ...left]), ...column(['2. Method', ...right], 320)] },
    ]);
    expect(texts(result)).toEqual(['1. Introduction', left.join(''), '2. Method', right.join('')]);
  });

  it('counts the larger of bracketed numbers and numbered entries after the references heading', async () => {
    const entries = Array.from({ length: 12 }, (_, i) => `[${i + 1}] Author ${i}. A study of reviews. 2020.`);
    const result = await read([
      { texts: column(['1. Introduction', ...filler, '', 'References', ...entries]) },
      { texts: column(['Appendix', '', 'As shown in [3] and [7], the method holds.']) },
    ]);
    expect(result.refCount).toBe(14);
    expect(result.warnings).not.toContain(NO_REFERENCES);
  });

  it('takes a paragraph that merely begins with References as the heading', async () => {
    const result = await read([
      {
        texts: column([
          'References to earlier work are given at the end of this paper.',
          ...filler,
          '',
          '1. A first entry of the reference list, long enough not to be a heading.',
          '',
          '2. A second entry of the reference list, long enough not to be a heading.',
        ]),
      },
    ]);
    expect(result.refCount).toBe(2);
  });

  it('falls back to the file name for the title and warns about missing references', async () => {
    const result = await read(
      [{ texts: column(['Abstract', '', '关键词：评审、论文', '', ...filler.flatMap((t) => [t.slice(0, 5), ''])]) }],
      'Draft.PDF',
    );
    expect(result.title).toBe('Draft');
    expect(result.warnings).toContain(NO_REFERENCES);
    expect(result.warnings.at(-1)).toBe(NO_REFERENCES);
  });

  it('counts Chinese characters and runs of Latin letters', async () => {
    const result = await read([
      { texts: column(['第一章 绪论', '', ...filler.slice(0, 19), "don't peer-reviewed 2024"]) },
    ]);
    const hanzi = ('第一章绪论' + filler.slice(0, 19).join('')).match(/[\u4e00-\u9fa5]/g)!.length;
    expect(result.words).toBe(hanzi + 4);
  });
});

describe('parsePdf judges the text layer', () => {
  const poorWarning = (result: { warnings: string[] }) => result.warnings.find((w) => w.startsWith('PDF 文字层质量差'));

  const poor = (repeats: number, gaps: number) =>
    `PDF 文字层质量差（重复字符 ${repeats} 处、汉字间空格 ${gaps} 处），可能来自扫描/知网导出。建议改用 Word 版，否则评审会基于残缺文本`;
  /** Lines of "研 究" pairs, short enough to stay on the page. */
  const gapLines = (pairs: number) =>
    Array.from({ length: Math.ceil(pairs / 8) }, (_, i) => '研 究 '.repeat(Math.min(8, pairs - i * 8)));

  it.each([
    ['one repeat per run of three, none for a doubled ellipsis', ['2000年', '……', '好好', '嗯嗯嗯嗯嗯'], undefined],
    ['six runs make it poor', ['aaa', 'bbb', 'ccc', 'ddd', 'eee', 'ffff'], poor(6, 0)],
    ['31 gaps between Chinese characters make it poor', gapLines(31), poor(0, 31)],
    ['30 do not', gapLines(30), undefined],
  ])('%s', async (_, lines, warning) => {
    const result = await read([{ texts: column(['第一章绪论', '', ...filler, '', ...lines.flatMap((l) => [l, ''])]) }]);
    expect(poorWarning(result)).toBe(warning);
  });

  it('calls short paragraphs without any heading poor', async () => {
    const short = Array.from({ length: 24 }, (_, i) => `短句${i}。`);
    const withoutHeading = await read([{ texts: column(short.flatMap((t) => [t, ''])) }]);
    expect(poorWarning(withoutHeading)).toBeDefined();
    const withHeading = await read([{ texts: column(['摘要', '', ...short.flatMap((t) => [t, ''])]) }]);
    expect(poorWarning(withHeading)).toBeUndefined();
    expect(withHeading.warnings[0]).toBe(STYLE_WARNING);
  });
});

describe('parsePdf refuses what it cannot read', () => {
  const scanned = Array.from({ length: 30 }, (_, i): PdfPage => ({
    texts: i < 12 ? [{ x: 50, y: 800, text: '页眉' }] : [],
    images: 1,
  }));

  it.each<[string, () => File, string]>([
    ['a name without .pdf', () => fileOf('paper.docx', buildPdf([{ texts: column(filler) }])), '不是 PDF 文件'],
    ['more than 50 MB', () => fileOf('big.pdf', new Uint8Array(52_428_801)), '文件超过 50 MB，请压缩后重试'],
    [
      'a scan without a text layer',
      () => fileOf('scan.pdf', buildPdf(scanned)),
      '这份 PDF 没有可用文字层（共 30 页，仅 12 个文字片段），多为扫描件。请上传 Word 版或做过 OCR 的 PDF。',
    ],
    ['a file that is not a PDF', () => fileOf('fake.pdf', 'just some text'), 'Invalid PDF structure.'],
    [
      'a password-protected file',
      () => fileOf('locked.pdf', buildPdf([{ texts: column(filler) }], { encrypted: true })),
      'No password given',
    ],
  ])('%s', async (_, file, message) => {
    expect(await failure(parsePdf(file()))).toBe(message);
  });

  it('reads a file of exactly 50 MB', async () => {
    const result = await parsePdf(fileOf('big.pdf', pdfOfSize([{ texts: column(filler) }], 52_428_800)));
    expect(result.paragraphs).toHaveLength(1);
  }, 60_000);
});
