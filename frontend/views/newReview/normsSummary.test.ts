import { describe, expect, it } from 'vitest';
import { toNormsCheckResult } from '../../service/decode';
import { summarizeNorms } from './normsSummary';

describe('summarizeNorms', () => {
  it.each([
    [
      { summary: { total: 3, rules: 9, passed: 6, p0: 1, p2: 2 }, elapsedMs: 0, ruleSetVersion: '' },
      '3 项待处理',
      ['P0 1', 'P2 2'],
      '· 6 / 9 项规则通过 · 0 ms · 规则集 ',
    ],
    [{ summary: { total: 0, rules: 12, passed: 12 } }, '12 项规则全部通过', [], '· 12 / 12 项规则通过'],
    [{}, '0 项规则全部通过', [], '· 0 / 0 项规则通过'],
  ])('%j', (result, headline, counts, detail) => {
    const summary = summarizeNorms(toNormsCheckResult(result));
    expect(summary.headline).toBe(headline);
    expect(summary.counts.map(({ code, n }) => `${code} ${n}`)).toEqual(counts);
    expect(summary.detail).toBe(detail);
    expect(summary.clean).toBe(headline.endsWith('全部通过'));
  });
});
