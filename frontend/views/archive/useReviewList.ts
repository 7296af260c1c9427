/** Loads the user's review list on mount (and on demand), for the workbench, the library and the history. */
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { listReviews } from '../../service/client';
import { errorText } from '../../service/errors';
import { startFirstRead, takeFirstRead } from '../../service/firstReads';
import type { ReviewList, ReviewSummary } from '../../service/types';

export interface ReviewListState {
  items: ReviewSummary[];
  /** The service's total; null when the answer carried none. */
  total: number | null;
  loading: boolean;
  error: string;
  reload: () => void;
}

/** The text a failed load shows: the failure's message, else "读取失败". */
export function failureMessage(error: unknown): string {
  return errorText(error, '读取失败');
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
  const [items, setItems] = useState<ReviewSummary[]>([]);
  const [total, setTotal] = useState<number | null>(0);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const mounted = useRef(false);
  const reportError = useRef(onError);
  useLayoutEffect(() => {
    reportError.current = onError;
  });

  // Shows one read's answer, unless the view is gone by then.
  const show = useCallback((read: Promise<ReviewList>) => {
    read.then(
      (answer) => {
        if (!mounted.current) return;
        setItems(answer.items);
        setTotal(answer.total ?? null);
        setLoading(false);
      },
      (failure: unknown) => {
        if (!mounted.current) return;
        const message = failureMessage(failure);
        setError(message);
        reportError.current?.(message);
        setLoading(false);
      },
    );
  }, []);

  const reload = useCallback(() => {
    setLoading(true);
    setError('');
    show(listReviews(limit));
  }, [show, limit]);

  // The first load starts in the loading state, so it needs no reset.
  useEffect(() => {
    mounted.current = true;
    show(takeFirstRead(firstReadKey(limit), () => listReviews(limit)));
    return () => {
      mounted.current = false;
    };
  }, [show, limit]);

  return { items, total, loading, error, reload };
}
