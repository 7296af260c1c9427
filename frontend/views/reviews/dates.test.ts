import { describe, expect, it } from 'vitest';
import { formatDate, formatDateTime } from './dates';

// The offset cases are written for a local offset of +8 hours (no daylight saving).
process.env.TZ = 'Asia/Shanghai';

describe('formatDate', () => {
  it.each([
    ['late UTC evening is the next local day', '2024-05-01T23:30:00Z', '2024-05-02'],
    ['an explicit offset is honoured', '2024-05-03T00:10:00+08:00', '2024-05-03'],
    ['month and day take two digits', '2024-01-05T02:00:00Z', '2024-01-05'],
    ['a date alone', '2024-12-31', '2024-12-31'],
    ['an unreadable text gives its first 10 characters', '上周三下午三点左右提交', '上周三下午三点左右提'],
    ['an empty text', '', ''],
    ['an absent value', undefined, ''],
  ])('%s', (_case, value, expected) => {
    expect(formatDate(value)).toBe(expected);
  });
});

describe('formatDateTime', () => {
  it.each([
    ['a readable time in local time to the minute', '2024-05-01T23:30:59Z', '2024-05-02 07:30'],
    ['midnight local time', '2024-03-08T16:00:00Z', '2024-03-09 00:00'],
    ['an unreadable time keeps 16 characters with a blank for the T', '2024-13-45T99:99:00', '2024-13-45 99:99'],
    ['only the first T of an unreadable text is replaced', 'TT-not-a-time-at-all', ' T-not-a-time-at'],
    ['an empty value', '', '—'],
    ['an absent value', undefined, '—'],
    ['null', null, '—'],
  ])('%s', (_case, value, expected) => {
    expect(formatDateTime(value)).toBe(expected);
  });
});
