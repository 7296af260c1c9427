import { beforeAll, describe, expect, it, vi } from 'vitest';
import './fixtures/pdfWorkerInProcess';
import { fileOf } from './fixtures/nodeFiles';
import { buildPdf, pdfOfSize, type PdfOptions, type PdfPage, type PdfText } from './fixtures/pdfWriter';
import { parsePdf } from './pdf';

const STYLE_WARNING = 'PDF 无样式信息，章节按标题形态识别，可能需要人工确认';
const NO_REFERENCES = '未找到「参考文献」段落，文献核验将跳过';

type Line = string | { text: string; size?: number; bold?: boolean; x?: number };

/**
 * One piece per line, top down from y 800, 14 units apart; blank lines leave a paragraph gap.
 * A line given as a record can be set larger, bold or indented.
 */
function column(lines: Line[], x = 50, top = 800): PdfText[] {
  return lines.flatMap((line, i) => {
    const l = typeof line === 'string' ? { text: line } : line;
    return l.text ? [{ x: l.x ?? x, y: top - i * 14, text: l.text, size: l.size, bold: l.bold }] : [];
  });
}
/** A heading line, set at 14 units. */
const h = (text: string) => ({ text, size: 14 });

const read = (pages: PdfPage[], name = 'paper.pdf', options: PdfOptions = {}) =>
  parsePdf(fileOf(name, buildPdf(pages, options)));
const texts = (result: { paragraphs: { text: string }[] }) => result.paragraphs.map((p) => p.text);
const failure = (promise: Promise<unknown>) =>
  promise.then(
    () => 'resolved',
    (error: Error) => error.message,
  );

/** Reference entries [1] … [n], each a paragraph of its own. */
const entries = (n: number) =>
  Array.from({ length: n }, (_, i) => [`[${i + 1}] Author ${i}. A study of reviews. 2020.`, '']).flat();

/** Twenty lines of body text, enough for the text-layer check. */
const filler = Array.from({ length: 20 }, (_, i) => `正文第 ${i + 1} 行，论述研究的背景与问题以及本文采用的方法`);
const englishFiller = Array.from(
  { length: 20 },
  (_, i) => `Line ${i + 1} of the body sets out the question and the method`,
);

beforeAll(() => {
  // The PDF library reports fonts it cannot load through the console; the fixtures embed none.
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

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

  it.each<[string, PdfPage[], PdfOptions, string]>([
    [
      'the largest type on the first page, its lines joined',
      [
        {
          texts: column([
            { text: '清华大学学位论文', size: 26 },
            { text: '模板使用示例文档', size: 26 },
            '',
            ...filler,
          ]),
        },
      ],
      {},
      '清华大学学位论文模板使用示例文档',
    ],
    [
      'past a cover label that is a part of the running head',
      Array.from({ length: 4 }, (_, i) => ({
        texts:
          i === 0
            ? column([{ text: '本科毕业论文（设计）', size: 42 }, '', { text: '基于知识图谱的电影推荐系统', size: 16 }])
            : column(['北京林业大学本科毕业论文', '', ...filler.map((t) => '甲乙丙丁'[i] + t)]),
      })),
      {},
      '基于知识图谱的电影推荐系统',
    ],
    [
      'the metadata title where no type stands out',
      [{ texts: column(filler) }],
      { title: 'A Study of Reviews' },
      'A Study of Reviews',
    ],
    [
      'the file name past a generic metadata title',
      [{ texts: column(filler) }],
      { title: 'Microsoft Word - draft.docx' },
      'Draft',
    ],
    ...['ABC2023-1234', 'arXiv:2401.01234v2', 'Technical Report TR-17-04'].map(
      (number): [string, PdfPage[], PdfOptions, string] => [
        `past a paper number set larger above it (${number})`,
        [
          {
            texts: column([{ text: number, size: 24 }, { text: 'A Study of Reviews', size: 20 }, '', ...englishFiller]),
          },
        ],
        {},
        'A Study of Reviews',
      ],
    ),
    [
      'in Chinese where the cover gives its English translation under it at the same size',
      [
        {
          texts: column([
            { text: '新媒体环境下的舆论引导研究', size: 22 },
            { text: 'Guiding Public Opinion in New Media', size: 22 },
            '',
            ...filler,
          ]),
        },
      ],
      {},
      '新媒体环境下的舆论引导研究',
    ],
    [
      'in English where an English paper gives its Chinese translation under it',
      [
        {
          texts: column([
            { text: 'Guiding Public Opinion in New Media', size: 22 },
            { text: '新媒体环境下的舆论引导研究', size: 22 },
            '',
            ...englishFiller,
          ]),
        },
      ],
      {},
      'Guiding Public Opinion in New Media',
    ],
  ])('takes as the title %s', async (_, pages, options, title) => {
    expect((await read(pages, 'Draft.PDF', options)).title).toBe(title);
  });

  it('finds a chapter whose numbered heading wraps, and counts the numbered appendix at the end out', async () => {
    const b = (text: string, x?: number) => ({ text, bold: true, x });
    const body = englishFiller.slice(0, 6);
    const result = await read([
      {
        texts: column([
          b('1. Introduction'),
          ...body,
          '',
          b('2. Evanescent versus conventional quadrupole light-matter'),
          b('coupling', 62),
          '',
          ...body,
          '',
          b('3. Appendices'),
          ...body,
          '',
          b('4. Results'),
          ...body,
          '',
          b('5. Appendix'),
          ...body,
        ]),
      },
    ]);
    const wrapped = '2. Evanescent versus conventional quadrupole light-matter coupling';
    expect(result.paragraphs.slice(2, 4)).toEqual([
      { i: 2, chapter: wrapped.slice(0, 40), text: wrapped },
      { i: 3, chapter: wrapped.slice(0, 40), text: body.join(' ') },
    ]);
    expect(result.chapterCount).toBe(4);
  });

  it('reads Arabic numbers under Roman chapters and lettered sections a level below the letters', async () => {
    const b = (text: string, x?: number) => ({ text, bold: true, x });
    // The body runs from x 50 to 380; a centred line stands around 215.
    const centred = (text: string) => b(text, 215 - text.length * 3);
    const body = englishFiller.slice(0, 6);
    const result = await read([
      {
        texts: column([
          centred('I. FIRST-LEVEL HEADING:'),
          centred('THE LINE BREAK WAS FORCED'),
          ...body,
          '',
          b('A. Formatting'),
          ...body,
          '',
          b('1. Wide text'),
          ...body,
          '',
          centred('II. RESULTS'),
          ...body,
          '',
          b('1. A subsection in a chapter without lettered sections'),
          ...body,
        ]),
      },
    ]);
    expect([...new Set(result.paragraphs.map((p) => p.chapter))]).toEqual([
      'I. FIRST-LEVEL HEADING: THE LINE BREAK W',
      'II. RESULTS',
    ]);
    expect(result.chapterCount).toBe(2);
    console.warn(JSON.stringify(result.paragraphs));
    expect(result.sectionCount).toBe(2);
  });

  it('warns about missing references', async () => {
    const result = await read([{ texts: column(['Abstract', '', ...filler]) }]);
    expect(result.warnings).toContain(NO_REFERENCES);
    expect(result.warnings.at(-1)).toBe(NO_REFERENCES);
  });

  it('takes headings from the outline, not from a contents page listing them', async () => {
    const body = (heading: string) => column([heading, ...filler.slice(0, 8)]);
    const result = await read(
      [
        {
          texts: column([
            '目录',
            '绪论 . . . . . . . 2',
            '研究背景 . . . . . 2',
            '方法 . . . . . . . 3',
            ...filler.slice(0, 2),
          ]),
        },
        { texts: [...body('绪论'), ...column(['研究背景', ...filler.slice(8, 12)], 50, 650)] },
        { texts: body('方法') },
      ],
      'paper.pdf',
      {
        outline: [
          { title: '目录', page: 1 },
          { title: '1 绪论', page: 2, children: [{ title: '1.1 研究背景', page: 2 }] },
          { title: '2 方法', page: 3 },
        ],
      },
    );
    expect([...new Set(result.paragraphs.map((p) => p.chapter))]).toEqual(['目录', '绪论', '方法']);
    expect(result).toMatchObject({ chapterCount: 2, sectionCount: 1 });
    expect(texts(result)).toContain('研究背景');
  });

  it('finds outline entries whose titles keep the source’s quotes, or whose link points at the page before', async () => {
    // Bodies unlike on the two pages, so that no line of theirs repeats as a running head would.
    const pages: [string[], string[], string][] = [
      [
        ['1 Introduction', '1.1 The “Teaser Figure”', '1.2 Writer’s Notes'],
        englishFiller.slice(0, 6),
        englishFiller.slice(0, 6).join(' '),
      ],
      [['2 Methods', '2.1 Data'], filler.slice(0, 4), filler.slice(0, 4).join('')],
    ];
    const result = await read(
      pages.map(([headings, body]) => ({ texts: column(headings.flatMap((heading) => [heading, ...body, ''])) })),
      'paper.pdf',
      {
        outline: [
          {
            title: '1 Introduction',
            page: 1,
            children: [
              { title: "1.1 The ``Teaser Figure''", page: 1 },
              { title: "1.2 Writer's Notes", page: 1 },
            ],
          },
          // The link target was set at the foot of page 1, before the page break.
          { title: '2 Methods', page: 1, children: [{ title: '2.1 Data', page: 2 }] },
        ],
      },
    );
    expect(result).toMatchObject({ chapterCount: 2, sectionCount: 3 });
    expect(texts(result)).toEqual(
      pages.flatMap(([headings, , joined]) => headings.flatMap((heading) => [heading, joined])),
    );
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

  it('counts Chinese characters and runs of Latin letters', async () => {
    const result = await read([
      { texts: column([h('第一章 绪论'), '', ...filler.slice(0, 19), "don't peer-reviewed 2024"]) },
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

  const tripled = (text: string) => Array.from(text, (c) => c.repeat(3)).join('');

  it.each([
    [
      'digits, www, dot leaders and a doubled ellipsis are no repeats',
      ['2000年', 'www.example.org', '111', '1.1 研究背景 . . . . . . 3', '……', '嗯嗯嗯嗯嗯'],
      undefined,
    ],
    ['six runs of letters in a short text make it poor', ['aaa', 'bbb', 'ccc', 'ddd', 'eee', 'ffff'], poor(6, 0)],
    ['31 gaps between Chinese characters make it poor', gapLines(31), poor(0, 31)],
    ['30 do not', gapLines(30), undefined],
  ])('%s', async (_, lines, warning) => {
    const result = await read([
      { texts: column([h('第一章绪论'), '', ...filler, '', ...lines.flatMap((l) => [l, ''])]) },
    ]);
    expect(poorWarning(result)).toBe(warning);
  });

  it('weighs runs against the length of the text', async () => {
    const long = [...filler, ...filler, ...filler, ...filler, ...filler];
    const runs = ['\\c__ctex_nnn', 'lll', 'NNN', 'FFF', 'nnnn', 'XXX'];
    const good = await read([{ texts: column([h('第一章绪论'), ...long, '', ...runs]) }]);
    expect(poorWarning(good)).toBeUndefined();
    const garbled = await read([{ texts: column([h('第一章绪论'), ...long.map(tripled)]) }]);
    expect(poorWarning(garbled)).toMatch(/^PDF 文字层质量差（重复字符 \d+ 处/);
  });

  it('calls short paragraphs without any heading poor', async () => {
    const short = Array.from({ length: 24 }, (_, i) => ({ text: `短句${i}。`, x: 70 }));
    const opening = '这份文档只有短句，每句单独成段，没有任何标题';
    const withoutHeading = await read([{ texts: column([opening, ...short]) }]);
    expect(poorWarning(withoutHeading)).toBeDefined();
    const withHeading = await read([{ texts: column(['摘要', opening, ...short]) }]);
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
