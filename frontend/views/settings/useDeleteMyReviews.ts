import { useCallback } from 'react';
import { deleteMyReviews } from '../../service/client';
import type { ShowToast } from '../app/viewProps';
import { deleteConfirmText, deletedToast } from './sections';

/** Deletes every review of this device once the user confirms, and toasts what was deleted or why it failed. */
export function useDeleteMyReviews(onToast: ShowToast): () => Promise<void> {
  return useCallback(async () => {
    if (!window.confirm(deleteConfirmText)) return;
    try {
      onToast(deletedToast(await deleteMyReviews()));
    } catch (error) {
      onToast(error instanceof Error ? error.message : '删除失败');
    }
  }, [onToast]);
}
