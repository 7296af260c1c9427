/** What the root hands the new-review page; its hook takes the same. */
import type { StartReviewInput } from '../../service/reviewRun';
import type { ReviewPreset } from '../../service/types';
import type { ShowToast } from '../toast/Toast';

export interface NewReviewPageProps {
  preset: ReviewPreset | null;
  onStart: (input: StartReviewInput) => void;
  onToast: ShowToast;
}
