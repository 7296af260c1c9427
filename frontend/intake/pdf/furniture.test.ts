import { describe, expect, it } from 'vitest';
import { removeFurniture } from './furniture';
import { line } from './layoutFixtures';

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
