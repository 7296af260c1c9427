import { describe, expect, it } from 'vitest';
import { toReviewList } from './decode';

describe('toReviewList', () => {
  it('fills every field of a row the service left nearly empty', () => {
    expect(toReviewList({ items: [{ id: 'r1' }] }).items).toEqual([
      {
        id: 'r1',
        title: '',
        status: '',
        score: null,
        bandLabel: '',
        createdAt: '',
        words: 0,
        baselineId: '',
        skillId: '',
        skillVersion: '',
        issueCount: null,
        p0Count: 0,
        persona: null,
        engine: '',
      },
    ]);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    [
      'numbers as they are',
      { score: 77.5, issueCount: 12, p0Count: 2, words: 8000 },
      { score: 77.5, issueCount: 12, p0Count: 2, words: 8000 },
    ],
    [
      'decimal texts as numbers',
      { score: ' 85 ', issueCount: '3', p0Count: '1', words: '12345' },
      { score: 85, issueCount: 3, p0Count: 1, words: 12345 },
    ],
    [
      'null, empty, blank and words as none',
      { score: null, issueCount: '', p0Count: '  ', words: '很多' },
      { score: null, issueCount: null, p0Count: 0, words: 0 },
    ],
    [
      'numbers that are no figure as none',
      { score: Number.NaN, issueCount: Number.POSITIVE_INFINITY },
      { score: null, issueCount: null },
    ],
    [
      'a number as a title and a time as text',
      { title: 2024, createdAt: 20250301 },
      { title: '2024', createdAt: '20250301' },
    ],
    [
      'labels and rubric only when they are texts',
      { bandLabel: 3, skillId: ['x'], skillVersion: 1 },
      { bandLabel: '', skillId: '', skillVersion: '' },
    ],
    ['a known persona', { persona: 'reviewer' }, { persona: 'reviewer' }],
    ['an unknown persona as none', { persona: 'editor' }, { persona: null }],
  ])('reads %s', (_case, wire, decoded) => {
    expect(toReviewList({ items: [{ id: 'r', ...wire }] }).items[0]).toMatchObject(decoded);
  });

  it.each([
    ['a body that is no record', 'not json', { items: [], total: undefined }],
    ['items that are no list', { items: { id: 'r' }, total: '3' }, { items: [], total: undefined }],
    ['a total that is no figure', { items: [], total: Number.NaN }, { items: [], total: undefined }],
  ])('reads %s as an empty list', (_case, body, list) => {
    expect(toReviewList(body)).toEqual(list);
  });

  it('drops the elements that are no records and keeps the order of the rest', () => {
    const { items, total } = toReviewList({ items: [{ id: 'a' }, null, 'b', [1], { id: 'c' }], total: 5 });
    expect(items.map((item) => item.id)).toEqual(['a', 'c']);
    expect(total).toBe(5);
  });
});
