import { describe, expect, it } from 'vitest';
import { toCorpusStats, toReviewList } from '../../service/decode';
import type { CorpusStats, ReviewSummary } from '../../service/types';
import {
  corpusFigures,
  coverage,
  criteriaPill,
  groupLatest,
  remainLine,
  sourceLine,
  subtitle,
  wordsCell,
} from './overview';

/** A list row as the service sends it, decoded as the views receive it. */
function review(id: string, title: unknown, fields: Record<string, unknown> = {}): ReviewSummary {
  const row = { id, title, status: 'done', createdAt: '', baselineId: 't6-cssci@1.0.0', issueCount: 0, engine: 'mock' };
  return toReviewList({ items: [{ ...row, ...fields }] }).items[0];
}

/** Statistics as the service sends them, decoded as the views receive them; null stays null. */
const decoded = (body: unknown): CorpusStats | null => (body === null ? null : toCorpusStats(body));

const skills = (...papers: unknown[]) =>
  decoded({ bySkill: papers.map((p, k) => ({ id: `s${k}`, label: `学科${k}`, papers: p })) });

describe('groupLatest', () => {
  it('groups trimmed titles under their first (newest) review', () => {
    const groups = groupLatest([
      review('1', 'A', { status: 'failed' }),
      review('2', 'B'),
      review('3', '  A  '),
      review('4', 'A'),
    ]);
    expect(groups.map((g) => [g.latest.id, g.count])).toEqual([
      ['1', 3],
      ['2', 1],
    ]);
  });

  it('puts empty and missing titles into one untitled group', () => {
    expect(groupLatest([review('1', ''), review('2', undefined)]).map((g) => [g.latest.id, g.count])).toEqual([
      ['1', 2],
    ]);
  });

  it('gives no group for no reviews', () => {
    expect(groupLatest([])).toEqual([]);
  });
});

describe('coverage', () => {
  it('scales five bars to the first entry and sums the rest', () => {
    const { rows, rest } = coverage(skills(200, 100, 50, 20, 10, 6, 4));
    expect(rows.map((r) => r.width)).toEqual([100, 50, 25, 10, 5]);
    expect(rest).toEqual({ entries: 2, papers: 10 });
  });

  it.each<[string, CorpusStats | null, number[]]>([
    ['all entries at 0 papers stay at the 4 percent floor', skills(0, 0, 0), [4, 4, 4]],
    ['a tiny entry stays at the floor', skills(1000, 10), [100, 4]],
    ['missing papers count as 0, and a missing first count scales by 1', skills(undefined, 0.5), [4, 50]],
    ['papers given as text are read as numbers', skills('200', ' 50 ', '很多'), [100, 25, 4]],
    ['no statistics', null, []],
    ['no bySkill', decoded({}), []],
    ['a bySkill that is no list', decoded({ bySkill: 'x' }), []],
  ])('%s', (_case, stats, widths) => {
    const { rows, rest } = coverage(stats);
    expect(rows.map((r) => r.width)).toEqual(widths);
    expect(rest).toBeNull();
  });

  it('has no remainder with exactly five entries', () => {
    expect(coverage(skills(5, 4, 3, 2, 1)).rest).toBeNull();
  });
});

describe('corpus texts', () => {
  const stats = decoded({
    skills: 12,
    perSkillConcerns: 18,
    papers: 4286,
    opinions: 31540,
    units: 9120,
    concerns: 1216,
    generatedAt: '2025-03-01T23:30:00-05:00',
  });

  it('groups three figures and leaves the concern count as it is', () => {
    expect(corpusFigures(stats).map((f) => f.value + f.unit)).toEqual(['4,286篇', '31,540条', '9,120个', '1216个']);
  });

  it('shows figures sent as text unchanged, not grouped', () => {
    const texts = decoded({ papers: '4286', opinions: '3.1 万', units: 9120, concerns: '1,216' });
    expect(corpusFigures(texts).map((f) => f.value + f.unit)).toEqual(['4286篇', '3.1 万条', '9,120个', '1,216个']);
  });

  it.each<[string, CorpusStats | null]>([
    ['no statistics', null],
    ['statistics without figures', decoded({})],
  ])('shows "—" with each unit for %s', (_case, value) => {
    expect(corpusFigures(value).map((f) => f.value + f.unit)).toEqual(['—篇', '—条', '—个', '—个']);
  });

  it.each<[string, CorpusStats | null, string, string]>([
    [
      'full statistics: the date is the first 10 characters, whatever the offset',
      stats,
      '12 套学科判准 · 每套 18 个关注点 · CSSCI 与硕士论文两个目标基准',
      '来源：各学科 CONCERN_MATRIX.md 语料统计 · 12 套学科判准 · 统计于 2025-03-01',
    ],
    [
      'no generatedAt',
      decoded({ skills: 3, perSkillConcerns: 9 }),
      '3 套学科判准 · 每套 9 个关注点 · CSSCI 与硕士论文两个目标基准',
      '来源：各学科 CONCERN_MATRIX.md 语料统计 · 3 套学科判准',
    ],
    [
      'no statistics',
      null,
      '判准与报告都在服务端，客户端只负责提交与呈现。',
      '来源：各学科 CONCERN_MATRIX.md 语料统计',
    ],
  ])('subtitle and source line: %s', (_case, value, sub, source) => {
    expect(subtitle(value)).toBe(sub);
    expect(sourceLine(value)).toBe(source);
  });
});

describe('criteriaPill', () => {
  it.each<[string, ReviewSummary | undefined, string]>([
    ['the latest review’s baseline', review('1', 'A', { baselineId: 't2-master@1.0.0' }), '判准：硕士学位论文'],
    ['a baseline id without version', review('1', 'A', { baselineId: 't3-bachelor' }), '判准：本科毕业论文'],
    ['an unknown baseline', review('1', 'A', { baselineId: 't9-x@1' }), '判准：按学科 × 目标匹配'],
    ['a missing baseline', review('1', 'A', { baselineId: undefined }), '判准：按学科 × 目标匹配'],
    ['no review', undefined, '判准：按学科 × 目标匹配'],
  ])('%s', (_case, latest, text) => {
    expect(criteriaPill(latest)).toBe(text);
  });
});

describe('remainLine', () => {
  it.each([
    ['计算中', '剩余约 计算中 · 可继续做别的事'],
    ['约 40 秒', '剩余约 约 40 秒 · 可继续做别的事'],
    ['排队第 2 位', '排队第 2 位 · 可继续做别的事'],
    ['', '可继续做别的事'],
  ])('%j', (remain, line) => {
    expect(remainLine(remain)).toBe(line);
  });
});

describe('wordsCell', () => {
  it.each([
    [12800, '12,800'],
    [0, '—'],
    [undefined, '—'],
  ])('%j → %s', (words, text) => {
    expect(wordsCell(words)).toBe(text);
  });
});
