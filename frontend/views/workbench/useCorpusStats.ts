import { getCorpusStats } from '../../service/client';
import { startFirstRead, takeFirstRead } from '../../service/firstReads';
import type { CorpusStats } from '../../service/types';
import { useRead } from '../reads/useRead';

const FIRST_READ = 'corpus-stats';

/** Starts the corpus figures' read before the workbench first opens. */
export function startCorpusStatsRead(): void {
  startFirstRead(FIRST_READ, () => getCorpusStats());
}

/** The service's corpus figures, read once when the workbench opens; none while loading or after a failure. */
export function useCorpusStats(): CorpusStats | null {
  return useRead(FIRST_READ, (signal) => takeFirstRead(FIRST_READ, () => getCorpusStats(signal))).value;
}
