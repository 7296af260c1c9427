import type { AssetsPageProps } from './viewProps';

export function AssetsPage(_props: AssetsPageProps) {
  return null;
}
