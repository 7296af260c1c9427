import { describe, expect, it } from 'vitest';
import {
  assembleLines,
  assembleParagraphs,
  classifyHeading,
  findColumnGutter,
  type PdfLine,
  type TextPiece,
} from './pdfLayout';

const piece = (str: string, x: number, y: number, height = 10): TextPiece => ({
  str,
  transform: [height, 0, 0, height, x, y],
  height,
});
const line = (text: string, x: number, y: number, page = 1, height = 10): PdfLine => ({ page, x, y, height, text });

describe('classifyHeading', () => {
  it.each([
    ['2.1 方法', 2],
    ['12.10、结果', 2],
    ['2.1方法', 1],
    ['第三章 研究设计', 1],
    ['三、研究设计', 1],
    ['1. Introduction', 1],
    ['3、 结论', 1],
    ['参考文献：', 1],
    ['  Abstract ', 1],
    ['References:', 1],
    ['参考文献与注释', 0],
    ['123. 太长的编号', 0],
    ['1 绪论', 0],
    ['正文一句话。', 0],
    ['第三章 ' + '很'.repeat(37), 0],
    ['第三章 ' + '很'.repeat(36), 1],
  ])('%s → %i', (text, level) => {
    expect(classifyHeading(text)).toBe(level);
  });
});

describe('findColumnGutter', () => {
  // Page width 600: 300 bins of 2 units; the search covers bins 105 to 195 (x 210 to 391).
  const columns = (count: number) => Array.from({ length: count }, (_, i) => (i % 2 ? 320 : 50 + i));

  it.each([
    ['39 positions are never split', columns(39), null],
    ['40 positions split in the middle of the empty band', columns(40), (105 + 55 / 2) * 2],
    [
      'a band shorter than 8 units is no gutter',
      [...columns(40), ...range(210, 392, 2).filter((x) => x < 300 || x >= 306)],
      null,
    ],
    [
      'a band of exactly 8 units is',
      [...columns(40), ...range(210, 392, 2).filter((x) => x < 300 || x >= 308)],
      (150 + 2) * 2,
    ],
    [
      'the leftmost of equally wide bands wins',
      [...columns(40), ...range(210, 392, 2).filter((x) => !(x >= 230 && x < 240) && !(x >= 330 && x < 340))],
      (115 + 5 / 2) * 2,
    ],
    ['an empty band outside 35 to 65 percent does not count', [...Array(40).fill(10), ...range(210, 392, 2)], null],
  ])('%s', (_, xs, gutter) => {
    expect(findColumnGutter(xs, 600)).toBe(gutter);
  });
});

describe('assembleLines', () => {
  it('orders pieces top first, then left to right, and joins those within the tolerance', () => {
    const lines = assembleLines(
      [
        piece('second', 120, 700),
        piece('下一行', 50, 680),
        piece('first', 50, 700.4),
        piece('尾', 200, 703),
        piece('另起', 50, 694),
      ],
      3,
    );
    expect(lines).toEqual([
      // The piece at y 703 comes first: order is by y before x.
      { page: 3, y: 703, x: 120, height: 10, text: '尾first second' },
      { page: 3, y: 694, x: 50, height: 10, text: '另起' },
      { page: 3, y: 680, x: 50, height: 10, text: '下一行' },
    ]);
  });

  it.each([
    ['a blank between ASCII words far apart', piece('word', 50, 700), piece('next', 100, 700), 'word next'],
    ['no blank when the gap is small', piece('inter', 50, 700), piece('national', 57, 700), 'international'],
    ['no blank next to Chinese', piece('研究', 50, 700), piece('design', 100, 700), '研究design'],
    ['no blank before punctuation', piece('end', 50, 700), piece('.', 100, 700), 'end.'],
  ])('%s', (_, a, b, text) => {
    expect(assembleLines([a, b], 1).map((l) => l.text)).toEqual([text]);
  });

  it('reads text drawn twice at the same rounded spot once, and skips blank pieces', () => {
    const lines = assembleLines(
      [
        piece('粗体', 50.04, 700),
        piece('粗体', 50.01, 700.03),
        piece('  ', 80, 700),
        piece('粗体', 90, 700),
        piece('', 95, 650),
      ],
      1,
    );
    expect(lines.map((l) => l.text)).toEqual(['粗体粗体']);
  });

  it('takes the tolerance from the median piece height', () => {
    // Median height 20 gives a tolerance of 9; a height of 0 falls back to the vertical scale.
    const tall = [piece('甲', 50, 700, 20), piece('乙', 80, 691, 20), piece('丙', 110, 690.9, 20)];
    expect(assembleLines(tall, 1).map((l) => l.text)).toEqual(['甲乙', '丙']);
    const scaleOnly = { str: '丁', transform: [0, 0, 0, -12, 50, 600], height: 0 };
    expect(assembleLines([scaleOnly], 1)[0].height).toBe(12);
  });
});

describe('assembleParagraphs', () => {
  it.each<[string, PdfLine[], string[]]>([
    [
      'lines of one paragraph run together',
      [line('第一行没有', 50, 700), line('结束 inter', 50, 686), line('national', 50, 672)],
      ['第一行没有结束 international'],
    ],
    ['a new page starts a paragraph', [line('上一页', 50, 100), line('下一页', 50, 800, 2)], ['上一页', '下一页']],
    [
      'a gap above 1.9 line heights starts a paragraph',
      [line('甲', 50, 700), line('乙', 50, 681.5), line('丙', 50, 662)],
      ['甲乙', '丙'],
    ],
    ['the top of the next column does not', [line('左栏末', 50, 100), line('右栏首', 320, 700)], ['左栏末右栏首']],
    [
      'an indent after a sentence end does',
      [line('上一段结束。', 50, 700), line('新段', 63, 686)],
      ['上一段结束。', '新段'],
    ],
    ['an indent after a parenthesis does', [line('见表 1）', 50, 700), line('新段', 63, 686)], ['见表 1）', '新段']],
    [
      'an indent without a sentence end does not',
      [line('上一段未完', 50, 700), line('续写', 63, 686)],
      ['上一段未完续写'],
    ],
    ['a small indent does not', [line('结束。', 50, 700), line('续写', 61, 686)], ['结束。续写']],
    [
      'a heading line is a paragraph of its own',
      [line('前文', 50, 700), line('2.1 方法', 50, 686), line('后文', 50, 672)],
      ['前文', '2.1 方法', '后文'],
    ],
  ])('%s', (_, lines, paragraphs) => {
    expect(assembleParagraphs(lines)).toEqual(paragraphs);
  });
});

function range(from: number, to: number, step: number): number[] {
  const out: number[] = [];
  for (let x = from; x < to; x += step) out.push(x);
  return out;
}
