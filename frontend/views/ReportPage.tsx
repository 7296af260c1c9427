import type { ReportPageProps } from './viewProps';

export function ReportPage(_props: ReportPageProps) {
  return null;
}
