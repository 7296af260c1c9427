import { describe, expect, it } from 'vitest';
import { piece } from './layoutFixtures';
import { assembleLines, dropLineNumbers } from './lines';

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
    [
      'a blank where Latin meets Chinese a tenth of an em apart',
      piece('TEX', 50, 700),
      piece('模板', 69.2, 700),
      'TEX 模板',
    ],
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

  it.each([
    [
      'with a small offset, a fake bold',
      [piece('粗体标题', 100, 700, 20), piece('粗体标题', 100.8, 700.4, 20)],
      ['粗体标题'],
    ],
    [
      'as a whole line twice',
      [piece('The', 50, 700), piece('title', 71, 700), piece('The', 50.3, 700), piece('title', 71.3, 700)],
      ['The title'],
    ],
    ['but not the same word an em away', [piece('l', 50, 700), piece('l', 61, 700)], ['l l']],
  ])('reads text drawn again at nearly one spot once: %s', (_, pieces, texts) => {
    expect(assembleLines(pieces, 1).map((l) => l.text)).toEqual(texts);
  });

  it.each([
    [
      'glyphs stacked one under the other (a spine beside the title)',
      [
        ...[...'学位论文'].map((c, i) => piece(c, 30, 712 - i * 16, 16, 16)),
        piece('新媒体环境下的舆论引导研究', 120, 700, 16, 208),
      ],
      ['学位论文', '新媒体环境下的舆论引导研究'],
    ],
    [
      'letters turned along a badge',
      [
        { str: 'P', transform: [-2.3, 5.8, -5.8, -2.3, 40, 700], height: 6, width: 4 },
        { str: 'K', transform: [0.7, 6.2, -6.2, 0.7, 40, 706], height: 6, width: 4 },
        piece('A Study of Reviews', 60, 701, 10),
      ],
      ['K', 'A Study of Reviews', 'P'],
    ],
  ])('keeps text set vertically out of level lines: %s', (_, pieces, texts) => {
    expect(assembleLines(pieces, 1).map((l) => l.text)).toEqual(texts);
  });

  it('keeps one-glyph table cells a row apart in their rows', () => {
    const rows = [1, 2, 3].flatMap((n, i) => [piece(String(n), 50, 700 - i * 12), piece('entry', 80, 700 - i * 12)]);
    expect(assembleLines(rows, 1).map((l) => l.text)).toEqual(['1 entry', '2 entry', '3 entry']);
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
