/** The workbench's service reads, started for the page's first view before it renders. */
import { startReviewListRead } from '../reviews/useReviewList';
import { startCorpusStatsRead } from './useCorpusStats';

/** How many reviews the workbench lists. */
export const WORKBENCH_LIST_LIMIT = 80;

/** Starts the reads that the workbench's first opening takes. */
export function startWorkbenchReads(): void {
  startCorpusStatsRead();
  startReviewListRead(WORKBENCH_LIST_LIMIT);
}
