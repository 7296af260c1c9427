import { describe, expect, it } from 'vitest';
import { toReviewList } from '../../service/decode';
import type { ReviewSummary } from '../../service/types';
import {
  chipCounts,
  finishedReviews,
  groupManuscripts,
  manuscriptKey,
  shownGroups,
  type LibraryFilter,
} from './manuscripts';

let seq = 0;
/** A list row as the service sends it, decoded as the views receive it. */
function review(fields: Record<string, unknown>): ReviewSummary {
  seq += 1;
  const row = {
    id: `r${seq}`,
    title: 'A',
    status: 'done',
    createdAt: '2025-03-01T00:00:00Z',
    baselineId: 't6-cssci@1.0.0',
    issueCount: 0,
    engine: 'mock',
    ...fields,
  };
  return toReviewList({ items: [row] }).items[0];
}

describe('manuscriptKey', () => {
  it.each([
    ['a plain title', '数字新闻', '数字新闻'],
    ['blanks around it are trimmed', '  数字新闻 \u3000', '数字新闻'],
    ['an empty title', '', '未命名稿件'],
    ['a missing title', undefined, '未命名稿件'],
    ['a null title', null, '未命名稿件'],
  ])('%s', (_case, title, key) => {
    expect(manuscriptKey(review({ title }))).toBe(key);
  });
});

describe('groupManuscripts', () => {
  it('keeps the latest review, the best score and the latest P0 count of each manuscript', () => {
    const groups = groupManuscripts([
      review({ id: 'a1', score: 72, p0Count: 3, createdAt: '2025-03-01T08:00:00Z' }),
      review({ id: 'a2', title: ' A ', score: 85, p0Count: 1, createdAt: '2025-03-02T08:00:00Z' }),
      review({ id: 'a3', score: 78, createdAt: '2025-03-03T08:00:00Z' }),
    ]);
    expect(groups).toHaveLength(1);
    expect(groups[0]).toMatchObject({ title: 'A', count: 3, best: 85, p0: 0 });
    expect(groups[0].last.id).toBe('a3');
    expect(chipCounts(groups)).toEqual({ all: 1, todo: 0, pass: 0 });
  });

  it('takes the latest by time whatever the order of the list, and an equal time keeps the earlier item', () => {
    const [group] = groupManuscripts([
      review({ id: 'old', createdAt: '2025-01-01T00:00:00Z' }),
      review({ id: 'new', createdAt: '2025-02-01T00:00:00Z', p0Count: 2 }),
      review({ id: 'same', createdAt: '2025-02-01T00:00:00Z' }),
    ]);
    expect(group.last.id).toBe('new');
    expect(group.p0).toBe(2);
  });

  it('orders manuscripts latest first and keeps ties in the order they opened', () => {
    const groups = groupManuscripts([
      review({ title: 'B', createdAt: '2025-01-01T00:00:00Z' }),
      review({ title: 'C', createdAt: '2025-03-01T00:00:00Z' }),
      review({ title: 'D', createdAt: '2025-01-01T00:00:00Z' }),
      review({ title: '', createdAt: '2025-02-01T00:00:00Z' }),
      review({ title: undefined, createdAt: '2024-12-01T00:00:00Z' }),
    ]);
    expect(groups.map((g) => [g.title, g.count])).toEqual([
      ['C', 1],
      ['未命名稿件', 2],
      ['B', 1],
      ['D', 1],
    ]);
  });

  it('counts missing scores and P0 counts as 0', () => {
    const [group] = groupManuscripts([review({ score: undefined, p0Count: undefined })]);
    expect(group).toMatchObject({ best: 0, p0: 0 });
  });
});

describe('filters and chips', () => {
  const groups = groupManuscripts([
    review({ title: '甲 稿', score: 80, p0Count: 0, createdAt: '2025-03-03T00:00:00Z' }),
    review({ title: '乙稿', score: 79.5, p0Count: 2, createdAt: '2025-03-02T00:00:00Z' }),
    review({ title: 'Paper', score: undefined, p0Count: 1, createdAt: '2025-03-01T00:00:00Z' }),
  ]);

  it('counts every group whatever is shown', () => {
    expect(chipCounts(groups)).toEqual({ all: 3, todo: 2, pass: 1 });
    expect(chipCounts([])).toEqual({ all: 0, todo: 0, pass: 0 });
  });

  it.each<[string, LibraryFilter, string, string[]]>([
    ['all', 'all', '', ['甲 稿', '乙稿', 'Paper']],
    ['with P0', 'todo', '', ['乙稿', 'Paper']],
    ['80 or more; a missing score is below', 'pass', '', ['甲 稿']],
    ['search is a substring', 'all', '稿', ['甲 稿', '乙稿']],
    ['search is case-sensitive', 'all', 'paper', []],
    ['a leading blank is kept', 'all', ' 稿', ['甲 稿']],
    ['filter and search together', 'todo', '乙', ['乙稿']],
  ])('%s', (_case, filter, search, titles) => {
    expect(shownGroups(groups, filter, search).map((g) => g.title)).toEqual(titles);
  });
});

describe('finishedReviews', () => {
  it('keeps only reviews whose status is done, in order', () => {
    const items = ['done', 'queued', 'failed', 'done', 'canceled', 'running'].map((status, k) =>
      review({ id: `s${k}`, status }),
    );
    expect(finishedReviews(items).map((r) => r.id)).toEqual(['s0', 's3']);
  });
});
