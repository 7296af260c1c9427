import type { WorkbenchPageProps } from './viewProps';

export function WorkbenchPage(_props: WorkbenchPageProps) {
  return null;
}
