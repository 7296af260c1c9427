import { describe, expect, it } from 'vitest';
import { column, filler, h, read, STYLE_WARNING, texts } from './documentFixtures';

describe('parsePdf counts the text', () => {
  it('counts Chinese characters and runs of Latin letters', async () => {
    const result = await read([
      { texts: column([h('第一章 绪论'), '', ...filler.slice(0, 19), "don't peer-reviewed 2024"]) },
    ]);
    const hanzi = ('第一章绪论' + filler.slice(0, 19).join('')).match(/[\u4e00-\u9fa5]/g)!.length;
    expect(result.words).toBe(hanzi + 4);
  });

  it('reads radicals and compatibility ideographs as the ideographs they stand for, and nothing else', async () => {
    // Kangxi radicals for 山大, U+3038 for 十, a supplement radical for 母, a compatibility ideograph for 郎.
    const result = await read([
      {
        texts: column([
          { text: '忆美丽的\u2f2d\u2f24校园', size: 24 },
          '',
          '第\u3038章 \u2e9f亲\uf92c君，全角：１２３ＡＢ',
          ...filler,
        ]),
      },
    ]);
    expect(result.title).toBe('忆美丽的山大校园');
    expect(texts(result).slice(0, 2)).toEqual(['忆美丽的山大校园', '第十章 母亲郎君，全角：１２３ＡＢ']);
    const hanzi = ('忆美丽的山大校园第十章母亲郎君全角' + filler.join('')).match(/[\u4e00-\u9fa5]/g)!.length;
    expect(result.words).toBe(hanzi);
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
