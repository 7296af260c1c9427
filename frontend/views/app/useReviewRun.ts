import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { runReview, type ReviewRunShell, type StartReviewInput } from '../../service/reviewRun';
import type { ReviewTask } from '../../service/types';

/** The root's running-review state: the one held task and `startReview`, which keeps its identity. */
export function useReviewRun(shell: ReviewRunShell): {
  task: ReviewTask | null;
  startReview: (input: StartReviewInput) => void;
} {
  const [task, setTask] = useState<ReviewTask | null>(null);
  const shellRef = useRef(shell);
  useLayoutEffect(() => {
    shellRef.current = shell;
  });
  // The root's callbacks keep their identity, so a run may hold the ones of the moment it started.
  const startReview = useCallback((input: StartReviewInput) => {
    void runReview(input, { ...shellRef.current, setTask });
  }, []);
  return { task, startReview };
}
