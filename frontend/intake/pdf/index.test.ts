import { describe, expect, it } from 'vitest';
import { fileOf } from '../fixtures/nodeFiles';
import { buildPdf, pdfOfSize, type PdfPage, type PdfText } from '../fixtures/pdfWriter';
import { column, filler, h, read, STYLE_WARNING, texts, type Line } from './documentFixtures';
import { parsePdf } from './index';

const NO_REFERENCES = '未找到「参考文献」段落，文献核验将跳过';

const failure = (promise: Promise<unknown>) =>
  promise.then(
    () => 'resolved',
    (error: Error) => error.message,
  );

/** Reference entries [1] … [n], each a paragraph of its own. */
const entries = (n: number) =>
  Array.from({ length: n }, (_, i) => [`[${i + 1}] Author ${i}. A study of reviews. 2020.`, '']).flat();

describe('parsePdf reads the structure of a text layer', () => {
  it('tags paragraphs with chapters and counts headings, references and images', async () => {
    const result = await read([
      {
        texts: column([
          { text: '基于知识图谱的电影推荐系统', size: 18 },
          '',
          '摘要',
          '本文研究推荐。',
          '',
          h('第一章 绪论'),
          ...filler.slice(0, 10),
          { text: '1.1 研究背景', bold: true },
          '背景段落。',
          h('第二章 方法'),
          { text: '2.1 数据', bold: true },
          h('参考文献'),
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

  it('reads a title block across the page, then the left column before the right one', async () => {
    const left = Array.from({ length: 22 }, (_, i) => `左栏第${String(i + 1).padStart(2, '0')}行${'文'.repeat(30)}`);
    const right = Array.from({ length: 22 }, (_, i) => `右栏第${String(i + 1).padStart(2, '0')}行${'字'.repeat(30)}`);
    const result = await read([
      {
        texts: [
          { x: 150, y: 820, text: 'A Title Set Across Both Columns', size: 18 },
          ...column([h('1. Introduction'), ...left], 40),
          ...column([h('2. Method'), ...right], 310),
        ],
      },
    ]);
    expect(texts(result)).toEqual([
      'A Title Set Across Both Columns',
      '1. Introduction',
      left.join(''),
      '2. Method',
      right.join(''),
    ]);
    expect(result.title).toBe('A Title Set Across Both Columns');
  });

  describe('reads two columns on a later page around a float across both', () => {
    const lines = (side: string) =>
      Array.from({ length: 14 }, (_, i) => `${side}栏第${String(i + 1).padStart(2, '0')}行${'文'.repeat(30)}`);
    const left = lines('左');
    const right = lines('右');
    /** A table spanning both columns, its middle cells across the gutter, from `top` down. */
    const wideTable = (top: number) => [
      { x: 60, y: top, text: 'Table 1: Scores of every method on the test set' },
      ...Array.from({ length: 18 }, (_, i) => [
        { x: 60, y: top - 20 - i * 14, text: `Method ${i + 1}` },
        { x: 230, y: top - 20 - i * 14, text: `accuracy over all folds 0.${70 + i}` },
        { x: 470, y: top - 20 - i * 14, text: 'fast' },
      ]).flat(),
    ];
    const tableRows = Array.from({ length: 18 }, (_, i) => `Method ${i + 1} accuracy over all folds 0.${70 + i} fast`);

    /** The first page, whose title block may hold columns of its own. */
    const before = [...filler, '第一页到此结束。'];

    it.each<[string, PdfText[], string[]]>([
      [
        // The columns take less than half of the page's text: their gutter is sought under the float.
        'a table that fills the top of the page',
        [
          ...wideTable(820),
          ...column([h('1. Introduction'), ...left], 40, 540),
          ...column([...right.slice(0, 7), '', h('2. Method'), ...right.slice(7, 13)], 310, 540),
        ],
        [
          'Table 1: Scores of every method on the test set',
          tableRows.join(' '),
          '1. Introduction',
          left.join('') + right.slice(0, 7).join(''),
          '2. Method',
          right.slice(7, 13).join(''),
        ],
      ],
      [
        'a table at the foot of the page',
        [
          ...column([h('1. Introduction'), ...left], 40),
          ...column([...right.slice(0, 7), '', h('2. Method'), ...right.slice(7, 13)], 310),
          ...wideTable(560),
        ],
        [
          '1. Introduction',
          left.join('') + right.slice(0, 7).join(''),
          '2. Method',
          right.slice(7, 13).join(''),
          'Table 1: Scores of every method on the test set',
          tableRows.join(' '),
        ],
      ],
    ])('%s', async (_, pieces, paragraphs) => {
      const result = await read([{ texts: column(before) }, { texts: pieces }]);
      expect(texts(result)).toEqual([before.join(''), ...paragraphs]);
      expect(result.chapterCount).toBe(2);
    });
  });

  it('reads one column of long lines as one, although no line starts in its middle', async () => {
    const lines = Array.from({ length: 44 }, (_, i) => `line ${i} of a text that runs across the whole page`);
    const result = await read([{ texts: [...column(lines.slice(0, 22)), ...column(lines.slice(22), 50, 490)] }]);
    expect(texts(result)).toEqual([lines.join(' ')]);
  });

  it.each<[string, Line[], Line[], number]>([
    [
      'entries from the last heading to the next, not citations in a later part',
      [h('参考文献'), ...Array.from({ length: 12 }, (_, i) => `[${i + 1}] 作者${i}. 评审研究[J]. 2020.`)],
      [h('附录 A 补充内容'), '如 [3] 与 [7] 所述，方法成立。'],
      12,
    ],
    [
      'a closing run [1] … [n] without a heading, not numbered sentences',
      ['1. A first numbered sentence, long enough not to be a heading.', '', ...entries(3)],
      [],
      3,
    ],
  ])('counts references: %s', async (_, first, second, count) => {
    const result = await read([
      { texts: column(['1. Introduction', ...filler, '', ...first]) },
      ...(second.length ? [{ texts: column(second) }] : []),
    ]);
    expect(result.refCount).toBe(count);
    expect(result.warnings).not.toContain(NO_REFERENCES);
  });

  it('warns about missing references', async () => {
    const result = await read([{ texts: column(['Abstract', '', ...filler]) }]);
    expect(result.warnings).toContain(NO_REFERENCES);
    expect(result.warnings.at(-1)).toBe(NO_REFERENCES);
  });

  it('drops running heads and page numbers, and runs a sentence on over the page break', async () => {
    const page = (n: number, lines: Line[]) => ({
      texts: [...column(['北京林业大学本科毕业论文', '', ...lines]), { x: 290, y: 60, text: String(n) }],
    });
    const result = await read([
      page(1, [h('1 绪论'), ...filler.slice(0, 10), '这一句从第一页开始，' + '写'.repeat(17)]),
      page(2, ['在第二页结束。', ...filler.slice(10)]),
      page(
        3,
        filler.map((t) => '丙' + t),
      ),
    ]);
    expect(texts(result).slice(0, 2)).toEqual([
      '1 绪论',
      filler.slice(0, 10).join('') + '这一句从第一页开始，' + '写'.repeat(17) + '在第二页结束。',
    ]);
    expect(texts(result).filter((t) => /北京林业大学|^\d+$/.test(t))).toEqual([]);
    expect(result.chapterCount).toBe(1);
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
