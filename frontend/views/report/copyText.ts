/** Hands content built in memory to the web view's download, and copies text to the clipboard. */

/** How long an object URL outlives the click that started its download. */
export const OBJECT_URL_LIFETIME_MS = 5000;

export function saveDownload(blob: Blob, filename: string): void {
  const href = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = href;
  link.download = filename;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(href), OBJECT_URL_LIFETIME_MS);
}

/**
 * Writes plain text to the asynchronous clipboard and toasts the outcome. Where the web view offers
 * no clipboard nothing happens.
 */
export function copyText(text: string, successToast: string, onToast: (text: string) => void): void {
  const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
  if (!clipboard || typeof clipboard.writeText !== 'function') return;
  clipboard.writeText(text).then(
    () => onToast(successToast),
    () => onToast('复制失败，请手动选择文字'),
  );
}
