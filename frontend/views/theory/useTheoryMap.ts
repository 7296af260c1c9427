/** The theory map page's data: the map read from the service on each visit, or the failure's text. */
import { fetchTheoryMap } from '../../service/client';
import type { TheoryMap } from '../../service/types';
import { useRead } from '../reads/useRead';

export interface TheoryMapState {
  /** Null until the map arrives. */
  map: TheoryMap | null;
  /** Empty unless the request failed. */
  error: string;
}

export function useTheoryMap(): TheoryMapState {
  const { value, error } = useRead('theory-map', fetchTheoryMap);
  return { map: value, error };
}
