import { useEffect, useState } from 'react';
import { getCorpusStats } from '../../service/client';
import type { CorpusStats } from '../../service/types';

/** The service's corpus figures, read once when the workbench opens; none while loading or after a failure. */
export function useCorpusStats(): CorpusStats | null {
  const [stats, setStats] = useState<CorpusStats | null>(null);

  useEffect(() => {
    let alive = true;
    getCorpusStats().then(
      (answer) => {
        if (alive) setStats(answer && typeof answer === 'object' ? answer : null);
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
