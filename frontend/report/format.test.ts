import { describe, expect, it } from 'vitest';
import { baselineShortLabel, formatCount, formatRelativeTime } from './format';

describe('formatCount', () => {
  it.each([
    [1234567, '1,234,567'],
    [1234.5678, '1,234.568'],
    [0.0005, '0.001'],
    [-0.0005, '-0.001'],
    [-1234.5, '-1,234.5'],
    [-0.0001, '0'],
    [12.1, '12.1'],
    [999, '999'],
    ['1234', '1234'],
    [undefined, '—'],
    [null, '—'],
    [Number.NaN, '—'],
  ])('%j → %s', (value, expected) => {
    expect(formatCount(value)).toBe(expected);
  });
});

describe('formatRelativeTime', () => {
  // Local times, so the cases hold in every time zone.
  const now = new Date(2025, 2, 9, 0, 30);
  const iso = (...parts: [number, number, number, number, number]) => new Date(...parts).toISOString();

  it.each([
    ['earlier today', iso(2025, 2, 9, 0, 5), '今天 00:05'],
    ['just before midnight', iso(2025, 2, 8, 23, 50), '昨天 23:50'],
    ['two days before', iso(2025, 2, 7, 23, 50), '03-07 23:50'],
    ['a time after today', iso(2025, 2, 10, 9, 0), '03-10 09:00'],
    ['last year', iso(2024, 11, 31, 8, 1), '12-31 08:01'],
    ['no time', '上周三下午', '上周三下午'],
    ['a long text that is no time', 'not a time at all', 'not a time'],
    ['an empty text', '', ''],
    ['an absent value', undefined, ''],
  ])('%s', (_case, value, expected) => {
    expect(formatRelativeTime(value, now)).toBe(expected);
  });
});

describe('baselineShortLabel', () => {
  it.each([
    ['t6-cssci', 'CSSCI'],
    ['t2-master@1.3.0', '硕士论文'],
    ['t3-bachelor@2', '本科'],
    ['t9-other@1', '—'],
    ['toString', '—'],
    ['', '—'],
    [undefined, '—'],
  ])('%j → %s', (ref, expected) => {
    expect(baselineShortLabel(ref)).toBe(expected);
  });
});
