import type { TheoryMapPageProps } from './viewProps';

export function TheoryMapPage(_props: TheoryMapPageProps) {
  return null;
}
