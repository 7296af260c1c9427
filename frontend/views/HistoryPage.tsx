import type { HistoryPageProps } from './viewProps';

export function HistoryPage(_props: HistoryPageProps) {
  return null;
}
