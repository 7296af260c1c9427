import { describe, expect, it } from 'vitest';
import { buildAnalysisCards, wholePercent } from './analysis';
import { buildReportViewModel } from './model';
import { iss, rec } from './testRecords';

const cardsOf = (fields: Parameters<typeof rec>[0]) =>
  buildAnalysisCards(buildReportViewModel(rec(fields), 't6-cssci'));

describe('wholePercent', () => {
  it.each([
    [0.145, 15],
    [0.3, 30],
    [0.005, 1],
    [0, 0],
    [1, 100],
  ])('%d → %d', (fraction, percent) => expect(wholePercent(fraction)).toBe(percent));
});

describe('analysis cards', () => {
  it('scores dimensions against 20 and counts the low ones in the hint', () => {
    const cards = cardsOf({ dimensions: [{ name: '理论', score: 15, weight: 0.145 }, { score: '4' }] });
    expect(cards.dimensionHint).toBe('满分 20 · 1 个维度不足 10 分');
    expect(cards.dimensions).toEqual([
      { name: '理论', score: 15, low: false, barPercent: 75, weightPercent: 15 },
      { name: '—', score: 4, low: true, barPercent: 20, weightPercent: 0 },
    ]);
  });

  it('says so when there are no dimensions, concerns or issues', () => {
    const cards = cardsOf({});
    expect(cards.dimensionHint).toBe('该判准未返回维度');
    expect(cards.concernHint).toBe('本次未命中实证关注点');
    expect(cards.moreConcerns).toBe('');
    expect(cards.severities.map((sev) => sev.percent)).toEqual([0, 0, 0]);
    expect(cards.otherChapters).toBe('');
  });

  it('splits the issues by severity and report kind', () => {
    const cards = cardsOf({
      issues: [iss('a', 'P0'), iss('b', 'P1', { report: 'polish' }), iss('c', 'P1'), iss('d', 'P3')],
    });
    expect(cards.severities.map(({ code, label, count, percent }) => [code, label, count, percent])).toEqual([
      ['P0', '必须改', 1, 25],
      ['P1', '建议改', 2, 50],
      ['P2', '可选', 0, 0],
    ]);
    expect(cards.byReportLine).toBe('水平评估 3 · 规范润色 1 · 文献核验 0');
  });

  it('draws four chapters against the heaviest and sums up the rest', () => {
    const chapters = ['甲', '甲', '甲', '甲', '乙', '乙', '乙', '丙', '丙', '丁', '丁', '戊', '己', '己'];
    const cards = cardsOf({
      issues: chapters.map((chapter, i) => iss(String(i), i === 7 ? 'P0' : 'P1', { location: { chapter } })),
    });
    expect(cards.chapters.map(({ name, barPercent, hasP0 }) => [name, barPercent, hasP0])).toEqual([
      ['甲', 100, false],
      ['乙', 75, false],
      ['丙', 50, true],
      ['丁', 50, false],
    ]);
    expect(cards.otherChapters).toBe('其他 2 章共 3 条');
  });
});
