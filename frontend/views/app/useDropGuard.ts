import { useEffect } from 'react';

/** Keeps a file dropped beside the drop zone from making the web view open it in place of the app. */
export function useDropGuard(): void {
  useEffect(() => {
    const keepFileOutOfPage = (e: DragEvent) => {
      if (!(e.target instanceof HTMLInputElement && e.target.type === 'file')) e.preventDefault();
    };
    window.addEventListener('dragover', keepFileOutOfPage);
    window.addEventListener('drop', keepFileOutOfPage);
    return () => {
      window.removeEventListener('dragover', keepFileOutOfPage);
      window.removeEventListener('drop', keepFileOutOfPage);
    };
  }, []);
}
