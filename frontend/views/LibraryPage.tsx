import type { LibraryPageProps } from './viewProps';

export function LibraryPage(_props: LibraryPageProps) {
  return null;
}
