/** The library's manuscripts: finished reviews grouped by title, their filters and chip counts. */
import type { ReviewSummary } from '../../service/types';

export const UNTITLED = '未命名稿件';

/** The manuscript a review belongs to: its title, or "未命名稿件" when there is none, trimmed. */
export function manuscriptKey(item: Pick<ReviewSummary, 'title'>): string {
  return (item.title || UNTITLED).trim();
}

/** A score as the lists compare it: a missing one counts as 0. */
export function scoreOf(item: Pick<ReviewSummary, 'score'>): number {
  return item.score ?? 0;
}

export interface ManuscriptGroup {
  title: string;
  count: number;
  /** The group's review with the greatest `createdAt`. */
  last: ReviewSummary;
  /** The highest score of the group; a missing score counts as 0. */
  best: number;
  /** The P0 count of `last`. */
  p0: number;
}

export type LibraryFilter = 'all' | 'todo' | 'pass';

/** Groups finished reviews by manuscript, latest `last` first (ties keep their order of opening). */
export function groupManuscripts(items: readonly ReviewSummary[]): ManuscriptGroup[] {
  const groups = new Map<string, ManuscriptGroup>();
  for (const item of items) {
    const key = manuscriptKey(item);
    const group = groups.get(key);
    if (!group) {
      groups.set(key, { title: key, count: 1, last: item, best: scoreOf(item), p0: item.p0Count });
      continue;
    }
    group.count += 1;
    group.best = Math.max(group.best, scoreOf(item));
    if (item.createdAt > group.last.createdAt) {
      group.last = item;
      group.p0 = item.p0Count;
    }
  }
  // Array.prototype.sort is stable, so equal times keep the order in which their groups opened.
  return [...groups.values()].sort((a, b) => b.last.createdAt.localeCompare(a.last.createdAt));
}

const PASS_SCORE = 80;

function passesFilter(group: ManuscriptGroup, filter: LibraryFilter): boolean {
  if (filter === 'todo') return group.p0 > 0;
  if (filter === 'pass') return scoreOf(group.last) >= PASS_SCORE;
  return true;
}

/** The groups the library shows; the search text is matched exactly as typed. */
export function shownGroups(
  groups: readonly ManuscriptGroup[],
  filter: LibraryFilter,
  search: string,
): ManuscriptGroup[] {
  return groups.filter((g) => passesFilter(g, filter) && (search === '' || g.title.includes(search)));
}

/** The count behind each chip, always over every group. */
export function chipCounts(groups: readonly ManuscriptGroup[]): Record<LibraryFilter, number> {
  return {
    all: groups.length,
    todo: groups.filter((g) => passesFilter(g, 'todo')).length,
    pass: groups.filter((g) => passesFilter(g, 'pass')).length,
  };
}

/** The reviews the library groups: those that finished. */
export function finishedReviews(items: readonly ReviewSummary[]): ReviewSummary[] {
  return items.filter((item) => item.status === 'done');
}
