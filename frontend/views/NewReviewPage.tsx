import type { NewReviewPageProps } from './viewProps';

export function NewReviewPage(_props: NewReviewPageProps) {
  return null;
}
