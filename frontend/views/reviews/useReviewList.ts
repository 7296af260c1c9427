/** Loads the user's review list on mount (and on demand), for the workbench, the library and the history. */
import { listReviews } from '../../service/client';
import { startFirstRead, takeFirstRead } from '../../service/firstReads';
import type { ReviewSummary } from '../../service/types';
import { useRead } from '../reads/useRead';

export interface ReviewListState {
  items: ReviewSummary[];
  /** The service's total; null when the answer carried none. */
  total: number | null;
  loading: boolean;
  error: string;
  reload: () => void;
}

const firstReadKey = (limit: number) => `reviews:${limit}`;

/** Starts the read of the latest `limit` reviews before the first view that lists them opens. */
export function startReviewListRead(limit: number): void {
  startFirstRead(firstReadKey(limit), () => listReviews(limit));
}

/**
 * The list of the latest `limit` reviews; the first load takes a read started beforehand. A failed
 * load keeps what the previous load gave and reports its message to `onError`; answers that arrive
 * after the view is gone are dropped.
 */
export function useReviewList(limit: number, onError?: (message: string) => void): ReviewListState {
  const { value, loading, error, reload } = useRead(
    String(limit),
    (signal) => takeFirstRead(firstReadKey(limit), () => listReviews(limit, signal)),
    { onFailure: onError },
  );
  return { items: value?.items ?? [], total: value ? (value.total ?? null) : 0, loading, error, reload };
}
