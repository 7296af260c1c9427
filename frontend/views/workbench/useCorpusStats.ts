import { useEffect, useState } from 'react';
import { getCorpusStats } from '../../service/client';
import { startFirstRead, takeFirstRead } from '../../service/firstReads';
import type { CorpusStats } from '../../service/types';

const FIRST_READ = 'corpus-stats';

/** Starts the corpus figures' read before the workbench first opens. */
export function startCorpusStatsRead(): void {
  startFirstRead(FIRST_READ, getCorpusStats);
}

/** The service's corpus figures, read once when the workbench opens; none while loading or after a failure. */
export function useCorpusStats(): CorpusStats | null {
  const [stats, setStats] = useState<CorpusStats | null>(null);

  useEffect(() => {
    let alive = true;
    takeFirstRead(FIRST_READ, getCorpusStats).then(
      (answer) => {
        if (alive) setStats(answer);
      },
      () => {
        if (alive) setStats(null);
      },
    );
    return () => {
      alive = false;
    };
  }, []);

  return stats;
}
