import { useCallback } from 'react';
import { deleteMyReviews } from '../../service/client';
import { errorText } from '../../service/errors';
import type { ShowToast } from '../toast/Toast';
import { deleteConfirmText, deletedToast } from './sections';

/** Deletes every review of this device once the user confirms, and toasts what was deleted or why it failed. */
export function useDeleteMyReviews(onToast: ShowToast): () => Promise<void> {
  return useCallback(async () => {
    if (!window.confirm(deleteConfirmText)) return;
    try {
      onToast(deletedToast(await deleteMyReviews()));
    } catch (error) {
      onToast(errorText(error, '删除失败'));
    }
  }, [onToast]);
}
