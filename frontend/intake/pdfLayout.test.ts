import { describe, expect, it } from 'vitest';
import {
  assembleLines,
  assembleParagraphs,
  classifyHeading,
  dropLineNumbers,
  findColumnGutter,
  layoutPage,
  removeFurniture,
  type PdfLine,
  type TextPiece,
} from './pdfLayout';

/** A piece whose width is 0.6 em a character, as the test font sets it. */
const piece = (str: string, x: number, y: number, height = 10, width = str.length * 0.6 * height): TextPiece => ({
  str,
  transform: [height, 0, 0, height, x, y],
  height,
  width,
});

/** A line of a column from x 50 to 450; `end` defaults to the full width. */
const line = (text: string, y: number, options: Partial<PdfLine> = {}): PdfLine => ({
  page: 1,
  x: 50,
  y,
  end: 450,
  height: 10,
  bold: false,
  text,
  left: 50,
  right: 450,
  ...options,
});

const texts = (lines: PdfLine[]) => assembleParagraphs(lines).map((b) => b.text);

describe('classifyHeading', () => {
  it.each([
    ['2.1 方法', 2],
    ['12.10、结果', 2],
    ['1.1 研究背景', 2],
    ['A.1 Supplement', 2],
    ['2.1方法', 2],
    ['第三章 研究设计', 1],
    ['第1章 论文主要部分的写法', 1],
    ['第 1 节 介绍', 1],
    ['三、研究设计', 1],
    ['1. Introduction', 1],
    ['1 INTRODUCTION', 1],
    ['1 绪论', 1],
    ['Chapter 1', 1],
    ['I. FIRST-LEVEL HEADING', 1],
    ['3、 结论', 1],
    ['参考文献：', 1],
    ['  Abstract ', 1],
    ['References:', 1],
    ['1.2.1 推荐系统研究现状', 0],
    ['参考文献与注释', 0],
    ['123. 太长的编号', 0],
    ['正文一句话。', 0],
    ['1. We propose a method.', 0],
    ['1.1 研究背景 . . . . . . . . 3', 0],
    ['2 相关理论和技术 12', 0],
    ['第三章 ' + '很'.repeat(37), 0],
    ['第三章 ' + '很'.repeat(36), 1],
    ['2. Evanescent vs. conventional quadrupole light-matter coupling', 1],
    ['IV. FLOATS: FIGURES, TABLES, VIDEOS, ETC.', 1],
    ['3. Light vs.', 1],
    ['1. We list tables, figures, etc. and then stop.', 0],
    ['2. ' + 'Long '.repeat(15) + 'heading', 0],
    ['4.3 节介绍的用于 fontset 选项的自定义字库文件，类似于 CTEX 宏集的配置文件', 0],
  ])('%s → %i', (text, level) => {
    expect(classifyHeading(text)).toBe(level);
  });
});

describe('findColumnGutter', () => {
  // Page width 600: the search covers x 210 to 390.
  const rows = (count: number, make: (y: number, i: number) => TextPiece[]) =>
    Array.from({ length: count }, (_, i) => make(780 - i * 14, i)).flat();
  /** Justified columns from 40 to 290 and from 310 to 560. */
  const twoColumns = (count: number) =>
    rows(count, (y) => [piece('左'.repeat(25), 40, y, 10, 250), piece('右'.repeat(25), 310, y, 10, 250)]);

  it.each([
    ['two justified columns split in the gutter', twoColumns(25), 301],
    ['39 pieces are never split', twoColumns(25).slice(0, 39), null],
    [
      // Lines that start at the left edge but run across the middle: not a gutter by their extents.
      'one column of long lines whose starts leave the middle empty',
      rows(45, (y) => [piece('正'.repeat(50), 40, y, 10, 500)]),
      null,
    ],
    [
      'a title block across both columns above them',
      [...rows(4, (y) => [piece('题'.repeat(30), 150, y + 100, 10, 300)]), ...twoColumns(25)],
      301,
    ],
    [
      'a table whose cells leave a band empty',
      rows(25, (y, i) => [piece('名'.repeat(3 + (i % 4)), 60, y, 10), piece('值'.repeat(2 + (i % 3)), 330, y, 10)]),
      null,
    ],
    [
      'a band narrower than 8 units',
      rows(25, (y) => [piece('左', 40, y, 10, 256), piece('右', 302, y, 10, 258)]),
      null,
    ],
    [
      // An index: ragged entries, sub-entries indented, columns a fifth of the page wide.
      'two ragged index columns',
      rows(30, (y, i) => [
        piece(`\\entry${'x'.repeat(i % 5)}, ${i + 10}`, i % 3 ? 50 : 40, y, 10, 120 + (i % 4) * 40),
        piece(`\\other${'y'.repeat(i % 4)}, ${i + 20}`, i % 3 ? 320 : 310, y, 10, 60 + (i % 5) * 30),
      ]),
      301,
    ],
    [
      // Chapters at the edge, most lines the sections indented under them by more than three ems.
      'a two-column contents page',
      rows(30, (y, i) => [
        piece(`${i}.1 节 . . . . . ${i}`, i % 6 ? 80 : 40, y, 10, i % 6 ? 210 : 250),
        piece(`${i}.2 节 . . . . . ${i}`, i % 6 ? 350 : 310, y, 10, i % 6 ? 210 : 250),
      ]),
      301,
    ],
    [
      'a last page whose right column stops short',
      rows(36, (y, i) => [
        piece('左'.repeat(25), 40, y, 10, 250),
        ...(i < 8 ? [piece('右'.repeat(25), 310, y, 10, 250)] : []),
      ]),
      301,
    ],
    [
      'reference columns whose labels hang out',
      rows(30, (y, i) => [
        piece(
          i % 3 ? 'continued text of the entry' : `[${i}] Author, Title`,
          i % 3 ? 54 : 40,
          y,
          10,
          i % 3 ? 236 : 250,
        ),
        piece(
          i % 3 ? 'continued text of the entry' : `[${i + 30}] Author`,
          i % 3 ? 324 : 310,
          y,
          10,
          i % 3 ? 236 : 250,
        ),
      ]),
      301,
    ],
    [
      'a table whose cells stand apart in rows, with an empty band between its halves',
      rows(30, (y) => [
        piece('名称', 40, y, 10, 20),
        piece('数值', 150, y, 10, 20),
        piece('意义', 310, y, 10, 20),
        piece('说明', 450, y, 10, 20),
      ]),
      null,
    ],
    [
      // A one-column page with a symbol table set in two groups: the right group starts below the
      // lines above the table on the left and covers less than half of the body.
      'a table in two symbol and command groups between lines of one column',
      [
        ...rows(6, (y) => [piece('正'.repeat(50), 40, y, 10, 520)]),
        ...[690, 676, 662].map((y) => piece('例子：集合', 40, y, 10, 150)),
        ...Array.from({ length: 16 }, (_, i) => 640 - i * 12).flatMap((y) => [
          piece('←', 60, y, 10, 10),
          piece('\\leftarrow', 80, y, 10, 100),
          piece('↽', 300, y, 10, 10),
          piece('\\leftharpoondown', 320, y, 10, 110),
        ]),
        ...rows(12, (y) => [piece('正'.repeat(50), 40, y - 340, 10, 520)]),
      ],
      null,
    ],
  ])('%s', (_, pieces, gutter) => {
    expect(findColumnGutter(pieces, 600)).toBe(gutter);
  });

  it('takes a free band at the foot of the page for columns only on the title page', () => {
    // One column of text across the page, then two examples side by side down to its foot.
    const pieces = [
      ...rows(28, (y) => [piece('正'.repeat(50), 40, y, 10, 520)]),
      ...rows(18, (y) => [piece('左'.repeat(25), 40, y - 400, 10, 250), piece('右'.repeat(25), 310, y - 400, 10, 250)]),
    ];
    expect(findColumnGutter(pieces, 600)).toBeNull();
    expect(findColumnGutter(pieces, 600, true)).toBe(301);
  });

  it('reads a full-width block apart from the columns under it', () => {
    const pieces = [
      piece('A title across the page', 150, 800, 14, 300),
      ...rows(25, (y, i) => [
        piece(`L${i} ${'l'.repeat(38)}`, 40, y, 10, 250),
        piece(`R${i} ${'r'.repeat(38)}`, 310, y, 10, 250),
      ]),
    ];
    const order = layoutPage(pieces, 600, 1).map((l) => l.text.slice(0, 3).trim());
    expect(order.slice(0, 3)).toEqual(['A t', 'L0', 'L1']);
    expect(order.indexOf('R0')).toBe(26);
  });
});

describe('assembleLines', () => {
  it('orders lines top first and each line left to right, its x the first piece', () => {
    const lines = assembleLines(
      [piece('second', 120, 700), piece('下一行', 50, 680), piece('first', 50, 700.4), piece('尾', 200, 703)],
      3,
    );
    expect(lines.map((l) => [l.text, l.x, l.y])).toEqual([
      ['first second 尾', 50, 703],
      ['下一行', 50, 680],
    ]);
  });

  it.each([
    ['a blank where the gap exceeds a fifth of an em', piece('her', 50, 700), piece('sister', 71, 700), 'her sister'],
    ['none where the pieces touch', piece('inter', 50, 700), piece('national', 80.5, 700), 'international'],
    [
      'a blank between Latin and Chinese set apart',
      piece('CTEX', 50, 700),
      piece('宏集手册', 77, 700),
      'CTEX 宏集手册',
    ],
    ['none between Chinese pieces set close', piece('研究', 50, 700), piece('背景', 63, 700), '研究背景'],
    ['a blank between Chinese pieces an em apart', piece('第 1 节', 50, 700), piece('介绍', 103, 700), '第 1 节 介绍'],
    ['none before close punctuation', piece('end', 50, 700), piece('.', 68.5, 700), 'end.'],
    [
      'a blank at a change of font over a narrow word space',
      piece('a number of', 50, 700),
      { ...piece('template', 117.5, 700), fontName: 'italic' },
      'a number of template',
    ],
    [
      'a blank before a command in typewriter type',
      piece('the use of the', 50, 700),
      { ...piece('\\vspace', 135.5, 700), fontName: 'typewriter' },
      'the use of the \\vspace',
    ],
    [
      'none at a change of font without a gap',
      piece('The “', 50, 700),
      { ...piece('acmart', 80, 700), fontName: 'typewriter' },
      'The “acmart',
    ],
    [
      'a word space measured against the smaller type',
      piece('small', 50, 700, 8),
      piece('Large', 76, 700, 20),
      'small Large',
    ],
  ])('%s', (_, a, b, text) => {
    expect(assembleLines([b, a], 1).map((l) => l.text)).toEqual([text]);
  });

  it('reads text drawn twice at the same rounded spot once, and skips blank pieces', () => {
    const lines = assembleLines(
      [
        piece('粗体', 50.04, 700),
        piece('粗体', 50.01, 700.03),
        piece('  ', 80, 700),
        piece('粗体', 62, 700),
        piece('', 95, 650),
      ],
      1,
    );
    expect(lines.map((l) => l.text)).toEqual(['粗体粗体']);
  });

  it('keeps raised and lowered letters of large type in their line and takes its main height', () => {
    const lines = assembleLines(
      [piece('L', 100, 614, 20), piece('A', 110, 620, 14), piece('TEX', 118, 614, 20), piece('E', 130, 607, 20)],
      1,
    );
    expect(lines.map((l) => [l.text, l.height])).toEqual([['LATEXE', 20]]);
    const scaleOnly = { str: '丁', transform: [0, 0, 0, -12, 50, 600], height: 0 };
    expect(assembleLines([scaleOnly], 1)[0].height).toBe(12);
  });
});

describe('dropLineNumbers', () => {
  const body = Array.from({ length: 12 }, (_, i) => piece('text of the line', 60, 700 - i * 12, 10, 300));

  it('drops margin numbers counting on by one and keeps a contents page’s page numbers', () => {
    const margin = body.map((p, i) => piece(String(i + 1), 40, p.transform[5], 8, 8));
    expect(dropLineNumbers([...margin, ...body])).toEqual(body);
    const pageNumbers = body.map((p, i) => piece(String(3 + i * 4), 500, p.transform[5], 10, 10));
    expect(dropLineNumbers([...body, ...pageNumbers])).toHaveLength(24);
  });

  it('drops a few at the edge where earlier pages had them, as on a page a figure fills', () => {
    const few = body.slice(0, 4);
    const numbers = few.map((p, i) => piece(String(313 + i), 40, p.transform[5], 8, 15));
    const margins = new Set<number>();
    expect(dropLineNumbers([...few, ...numbers], margins)).toHaveLength(8);
    dropLineNumbers([...body.map((p, i) => piece(String(i + 1), 40, p.transform[5], 8, 15)), ...body], margins);
    expect(dropLineNumbers([...few, ...numbers], margins)).toEqual(few);
  });
});

describe('removeFurniture', () => {
  const page = (n: number, head: string, body: string[]) => [
    line(head, 800, { page: n }),
    ...body.map((t, i) => line(t, 700 - i * 14, { page: n })),
    line(String(n + 10), 60, { page: n, x: 240, end: 250 }),
  ];

  it('drops running heads repeating at one height on most pages and bare page numbers', () => {
    const pages = [
      page(1, '北京林业大学本科毕业论文', ['第一页正文', '第一页末行']),
      page(2, '北京林业大学本科毕业论文', ['第二页正文', '第二页末行']),
      page(3, '14 CHAPTER 1. DOWN THE RABBIT-HOLE', ['第三页正文', '第三页末行']),
      page(4, '16 CHAPTER 1. DOWN THE RABBIT-HOLE', ['第四页正文', '第四页末行']),
    ];
    expect(removeFurniture(pages).map((lines) => lines.map((l) => l.text))).toEqual([
      ['第一页正文', '第一页末行'],
      ['第二页正文', '第二页末行'],
      ['第三页正文', '第三页末行'],
      ['第四页正文', '第四页末行'],
    ]);
  });

  it('keeps the first lines of the text under the running heads, though a few of them repeat', () => {
    const firsts = ['}', '5.3 排版方案选项', '}', '甲页首行', '}', '乙页首行', '丙页首行', '丁页首行'];
    const pages = firsts.map((first, i) =>
      page(i + 1, `第 ${i + 1} 节 简明教程`, [first, ...['中', '末'].map((at) => `${'甲乙丙丁戊己庚辛'[i]}页${at}行`)]),
    );
    expect(removeFurniture(pages).map((lines) => lines[0].text)).toEqual(firsts);
  });

  it('keeps an overfull line from widening its column where the other lines end at a margin of the text', () => {
    const justified = (n: number) =>
      Array.from({ length: 8 }, (_, i) =>
        line(`${'甲乙'[n]}页第${'一二三四五六七八'[i]}行`, 700 - i * 14, { page: n + 1 }),
      );
    const overfull = line('一行溢出右边', 600, { page: 1, end: 480 });
    // A listing's lines end anywhere: its longest line is its edge.
    const listing = [
      ...Array.from({ length: 6 }, (_, i) =>
        line(`代码${'甲乙丙丁戊己'[i]}`, 700 - i * 14, { page: 3, end: 330 + i * 20 }),
      ),
      line('很长的一行代码', 600, { page: 3, end: 460 }),
    ];
    const [first, second, third] = removeFurniture([[...justified(0), overfull], justified(1), listing]);
    expect(new Set([...first, ...second].map((l) => l.right))).toEqual(new Set([450]));
    expect(new Set(third.map((l) => l.right))).toEqual(new Set([460]));
  });

  it('keeps a heading that opens a few of many pages at the same height', () => {
    const pages = Array.from({ length: 8 }, (_, i) => [
      i % 4 === 0 ? line(`Chapter ${i + 1}`, 650, { page: i + 1 }) : line(`第 ${i + 1} 页首行`, 700, { page: i + 1 }),
      ...['首', '中', '末'].map((at, k) => line(`${'甲乙丙丁戊己庚辛'[i]}页${at}行`, 600 - k * 14, { page: i + 1 })),
    ]);
    expect(removeFurniture(pages)[4].map((l) => l.text)).toEqual(['Chapter 5', '戊页首行', '戊页中行', '戊页末行']);
  });
});

describe('assembleParagraphs', () => {
  it.each<[string, PdfLine[], string[]]>([
    [
      'English lines join with a blank, Chinese ones without, a hyphenated word without',
      [
        line('Alice was sitting by her', 700),
        line('sister on the bank, reading a book for-', 686),
        line('merly 读过的书', 672),
        line('在河岸边', 658, { end: 200 }),
      ],
      ['Alice was sitting by her sister on the bank, reading a book formerly 读过的书在河岸边'],
    ],
    [
      'a line-end hyphen between lower-case letters goes, unless the document writes the word with it',
      [
        line('We com-', 700),
        line('pile the informa-', 686),
        line('tion of a two-', 672),
        line('page paper with a state-of-the-', 658),
        line('art model. A two-page paper is state-of-the-art; TE-', 644),
        line('polarized modes and non-', 630),
        line('Newtonian flows compile.', 616, { end: 300 }),
      ],
      [
        'We compile the information of a two-page paper with a state-of-the-art model. A two-page paper is ' +
          'state-of-the-art; TE-polarized modes and non-Newtonian flows compile.',
      ],
    ],
    [
      'a web address broken at a line end joins without a blank; after a whole one the sentence goes on',
      [
        line('Get the template at https://www.', 700),
        line('acm.org/templates or from https://', 686),
        line('ctan.org. The site lists all of', 672),
        line('them.', 658, { end: 100 }),
      ],
      ['Get the template at https://www.acm.org/templates or from https://ctan.org. The site lists all of them.'],
    ],
    [
      'an indent from the column edge starts a paragraph, whatever the line before ends with',
      [line('‘what is the use of a book,’', 700), line('So she was considering', 686, { x: 67 })],
      ['‘what is the use of a book,’', 'So she was considering'],
    ],
    [
      'a short line ends a paragraph',
      [line('上一段的最后一行', 700, { end: 200 }), line('下一段', 686)],
      ['上一段的最后一行', '下一段'],
    ],
    [
      'a line ending in an opening quote is not short',
      [line('she said “', 700, { end: 200 }), line('go on', 686)],
      ['she said “ go on'],
    ],
    [
      'a short line inside a sentence goes on to the next line at its x',
      [line('the template is on the site', 700, { end: 300 }), line('https://www.acm.org/templates for all.', 686)],
      ['the template is on the site https://www.acm.org/templates for all.'],
    ],
    [
      'the wrapped lines of a list item, indented to its text, go on the item; a mark opens the next',
      [
        line('Frequently-used parameters include:', 700, { end: 250 }),
        line('• anonymous,review: Suitable for a “double-blind” conference', 686, { x: 66 }),
        line('submission. Anonymizes the work and includes line num-', 672, { x: 74 }),
        line('bers. Use it to print the submission’s unique', 658, { x: 74 }),
        line('ID on each page of the work.', 644, { x: 74, end: 250 }),
        line('• authorversion: Produces a version of the work suitable for', 630, { x: 66 }),
        line('posting by the author.', 616, { x: 74, end: 200 }),
        line('(a) screen: Produces colored hyperlinks.', 602, { x: 66 }),
        line('This document uses the following string as the first command', 588, { x: 60 }),
        line('in the source file:', 574, { end: 150 }),
      ],
      [
        'Frequently-used parameters include:',
        '• anonymous,review: Suitable for a “double-blind” conference submission. Anonymizes the work and ' +
          'includes line numbers. Use it to print the submission’s unique ID on each page of the work.',
        '• authorversion: Produces a version of the work suitable for posting by the author.',
        '(a) screen: Produces colored hyperlinks.',
        'This document uses the following string as the first command in the source file:',
      ],
    ],
    [
      'bold type inside a running sentence keeps the paragraph',
      [
        line('A description must be plain text less than', 700),
        line('2000 characters long. Figure descriptions should', 686, { bold: true }),
        line('not repeat the caption. For figures that con-', 672, { bold: true }),
        line('vey complex information, a short text is not enough.', 658, { end: 300 }),
      ],
      [
        'A description must be plain text less than 2000 characters long. Figure descriptions should not ' +
          'repeat the caption. For figures that convey complex information, a short text is not enough.',
      ],
    ],
    [
      'a gap wider than the usual spacing starts a paragraph',
      [line('甲', 700), line('乙', 686), line('丙', 672), line('丁', 640)],
      ['甲乙丙', '丁'],
    ],
    [
      'so does a change of size or weight',
      [line('正文', 700), line('1 INTRODUCTION', 686, { bold: true }), line('ACM’s template', 672)],
      ['正文', '1 INTRODUCTION', 'ACM’s template'],
    ],
    [
      'a sentence runs on over a page break and to the next column',
      [
        line('the end of the', 100),
        line('page goes on', 800, { page: 2 }),
        line('and on', 786, { page: 2, left: 320, x: 320, right: 560, end: 560 }),
      ],
      ['the end of the page goes on and on'],
    ],
    [
      'a sentence runs on past a footnote at the foot of the column, which follows its paragraph',
      [
        line('The photon part of the polariton trapped inside the sphere', 120),
        line('can escape through the potential caused', 106),
        line('5 Compared to the penetration depth.', 80, { height: 7, end: 200 }),
        line('by the mismatch on its surface.', 800, { left: 320, x: 320, right: 720, end: 500 }),
        line('A new paragraph starts in from the edge.', 786, { left: 320, x: 337, right: 720, end: 600 }),
      ],
      [
        'The photon part of the polariton trapped inside the sphere can escape through the potential caused by the mismatch on its surface.',
        '5 Compared to the penetration depth.',
        'A new paragraph starts in from the edge.',
      ],
    ],
    [
      'a numbered heading that wraps goes on to its further line, not to a heading or the text under it',
      [
        line('2. Evanescent vs. conventional quadrupole light-matter', 700, { bold: true }),
        line('coupling', 686, { bold: true, x: 62, end: 110 }),
        line('Assume that a single sphere is placed at a small', 666, { x: 60 }),
        line('distance from the crystal.', 652, { end: 300 }),
        line('3. A heading that runs to the edge of its column', 632, { bold: true }),
        line('3.1 Its first section', 618, { bold: true, end: 200 }),
      ],
      [
        '2. Evanescent vs. conventional quadrupole light-matter coupling',
        'Assume that a single sphere is placed at a small distance from the crystal.',
        '3. A heading that runs to the edge of its column',
        '3.1 Its first section',
      ],
    ],
    [
      // Column 50 to 450, its middle at 250.
      'a centred heading broken after a colon goes on to its further line, not the rows of a centred table',
      [
        line('of the work covered at length in the body.', 740, { end: 300 }),
        line('I. FIRST-LEVEL HEADING:', 700, { bold: true, x: 180, end: 320 }),
        line('THE LINE BREAK WAS FORCED', 686, { bold: true, x: 170, end: 330 }),
        line('This sample document demonstrates the use of', 666, { x: 60 }),
        line('the class.', 652, { end: 300 }),
        line('2 22 22.082 二号', 620, { bold: true, x: 200, end: 300 }),
        line('−2 18 18.067 小二号', 606, { bold: true, x: 195, end: 305 }),
        line('3 16 16.06 三号', 592, { bold: true, x: 200, end: 300 }),
        line('三 16 16.06 号', 578, { bold: true, x: 200, end: 300 }),
      ],
      [
        'of the work covered at length in the body.',
        'I. FIRST-LEVEL HEADING: THE LINE BREAK WAS FORCED',
        'This sample document demonstrates the use of the class.',
        '2 22 22.082 二号',
        '−2 18 18.067 小二号',
        '3 16 16.06 三号',
        '三 16 16.06 号',
      ],
    ],
    [
      // Set apart from the formula's line, the glyphs stand between the lines of text around it.
      'tall brackets between two lines of a sentence keep the paragraph whole',
      [
        line('The linewidth of the mixed state is expected to be in the', 724),
        line('first approximation the sum of the exciton and photon', 712),
        line('linewidth. At resonance, the linewidth of the two is simply', 700),
        line('( )', 695, { x: 110, end: 150 }),
        line('given by γ = γ1S + γm,l /2. Where γ1S and γm,l are the', 688),
        line('exciton and photon linewidths.', 676, { end: 300 }),
      ],
      [
        'The linewidth of the mixed state is expected to be in the first approximation the sum of the exciton ' +
          'and photon linewidth. At resonance, the linewidth of the two is simply ( ) given by γ = γ1S + γm,l /2. ' +
          'Where γ1S and γm,l are the exciton and photon linewidths.',
      ],
    ],
    [
      'a display formula’s loose glyphs and its number stand apart from the text above and below',
      [
        line('Therefore the polariton has the form (See Fig. 3):', 700, { end: 440 }),
        line('√', 686, { x: 200, end: 208 }),
        line('2ω = ω1l,k + ω1S ± ω1l,k − ω1S', 672, { x: 120, end: 300 }),
        line('(5)', 658, { x: 432 }),
        line('Here we introduced the initial state of the system, which', 644),
        line('transforms as an irreducible representation.', 630, { end: 300 }),
      ],
      [
        'Therefore the polariton has the form (See Fig. 3):',
        '√',
        '2ω = ω1l,k + ω1S ± ω1l,k − ω1S',
        '(5)',
        'Here we introduced the initial state of the system, which transforms as an irreducible representation.',
      ],
    ],
    [
      'an outline heading of two lines is one paragraph',
      [
        line('前文', 700),
        line('4 Concepts: a very long', 686, { heading: 1 }),
        line('title', 672, { heading: -1 }),
        line('后文', 658),
      ],
      ['前文', '4 Concepts: a very long title', '后文'],
    ],
    [
      'author–year entries set with a hanging indent: one paragraph each, the first line at the edge',
      [
        line('Lassen, S. R., & Sailor, W. (2006). The relationship of', 700),
        line('behavior support to academic achievement in an urban', 686, { x: 67 }),
        line('the Schools, 43(6), 701–712.', 672, { x: 67, end: 300 }),
        line('Shotton, M. A. (1989). Computer addiction? A study of', 658),
        line('Francis.', 644, { x: 67, end: 120 }),
        line('von Davier, M. (2011). Measuring growth.', 630, { end: 300 }),
      ],
      [
        'Lassen, S. R., & Sailor, W. (2006). The relationship of behavior support to academic achievement in an urban the Schools, 43(6), 701–712.',
        'Shotton, M. A. (1989). Computer addiction? A study of Francis.',
        'von Davier, M. (2011). Measuring growth.',
      ],
    ],
    [
      'labelled entries whose label hangs out: a full further line goes on, the next label starts one',
      [
        line('[4] JAFARKARIMI H. A naive recommendation model for large', 700),
        line('databases[J]. 2012, 2(3): 216-219.', 686, { x: 72 }),
        line('[5] SINGHAL A. Introducing the knowledge graph[J]. 2012,', 672),
        line('5: 1-16.', 658, { x: 72, end: 120 }),
        line('[6] 霍斯尼. 谷物科学与工艺学原理[M]. 北京: 中国食品出版社, 1989.', 644),
        line('[7] 王夫之. 宋论[M]. 金陵: 曾氏, 1865.', 630, { end: 300 }),
      ],
      [
        '[4] JAFARKARIMI H. A naive recommendation model for large databases[J]. 2012, 2(3): 216-219.',
        '[5] SINGHAL A. Introducing the knowledge graph[J]. 2012, 5: 1-16.',
        '[6] 霍斯尼. 谷物科学与工艺学原理[M]. 北京: 中国食品出版社, 1989.',
        '[7] 王夫之. 宋论[M]. 金陵: 曾氏, 1865.',
      ],
    ],
    [
      'an indented first line after a full last line still starts a paragraph',
      [
        line('the end of a paragraph whose last line runs full', 700),
        line('A new paragraph opens indented and', 686, { x: 67 }),
        line('goes on at the edge.', 672, { end: 300 }),
        line('“Oh!” said Alice.', 658, { x: 67, end: 200 }),
        line('“Indeed,” said the Hatter.', 644, { x: 67, end: 250 }),
      ],
      [
        'the end of a paragraph whose last line runs full',
        'A new paragraph opens indented and goes on at the edge.',
        '“Oh!” said Alice.',
        '“Indeed,” said the Hatter.',
      ],
    ],
  ])('%s', (_, lines, paragraphs) => {
    expect(texts(lines)).toEqual(paragraphs);
  });

  it('marks paragraphs set with a hanging indent', () => {
    const blocks = assembleParagraphs([
      line('Shotton, M. A. (1989). Computer addiction? A study of', 700),
      line('Francis.', 686, { x: 67, end: 120 }),
      line('A body paragraph at the edge.', 672, { end: 300 }),
    ]);
    expect(blocks.map((b) => b.hanging)).toEqual([true, false]);
  });
});
