import { describe, expect, it } from 'vitest';
import { column, englishFiller, filler, read, texts } from './documentFixtures';

describe('parsePdf follows the outline', () => {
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

  it.each([
    [
      'numbered "1" where the pages print a Chinese numeral and a blank',
      ['摘 要', '一 基本格式测试', '二 其他格式测试', '致 谢'],
      ['摘 要', '1 基本格式测试', '2 其他格式测试', '致 谢'],
    ],
    [
      'unnumbered, beside letter-spaced matter headings and lists of figures',
      ['摘 要', '插图索引', '表格列表', '绪论', '方法', '致 谢'],
      ['摘 要', '插图索引', '表格列表', '绪论', '方法', '致 谢'],
    ],
  ])('counts the chapters of a thesis whose outline is %s, and no matter heading', async (_, printed, titles) => {
    // A page for each heading, its body unlike the others', so that no line repeats as furniture.
    const body = (i: number) => [0, 1, 2, 3].map((k) => filler[(i * 4 + k) % filler.length]);
    const pages = printed.map((heading, i) => ({ texts: column([heading, ...body(i)]) }));
    const result = await read(pages, 'thesis.pdf', { outline: titles.map((title, i) => ({ title, page: i + 1 })) });
    expect([...new Set(result.paragraphs.map((p) => p.chapter))]).toEqual(printed);
    expect(result.chapterCount).toBe(2);
  });
});
