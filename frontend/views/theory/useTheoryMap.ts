/** The theory map page's data: the map read from the service on each visit, or the failure's text. */
import { useEffect, useState } from 'react';
import { fetchTheoryMap } from '../../service/client';
import type { TheoryMap } from '../../service/types';
import { failureText } from './theoryMap';

export interface TheoryMapState {
  /** Null until the map arrives. */
  map: TheoryMap | null;
  /** Empty unless the request failed. */
  error: string;
}

export function useTheoryMap(): TheoryMapState {
  const [state, setState] = useState<TheoryMapState>({ map: null, error: '' });

  useEffect(() => {
    const controller = new AbortController();
    fetchTheoryMap(controller.signal).then(
      (map) => setState({ map, error: '' }),
      (failure: unknown) => {
        if (!controller.signal.aborted) setState({ map: null, error: failureText(failure) });
      },
    );
    // An answer that arrives after the view was left is dropped.
    return () => controller.abort();
  }, []);

  return state;
}
