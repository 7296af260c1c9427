/** Plain text to the web view's asynchronous clipboard. */

export type ClipboardOutcome = 'copied' | 'failed' | 'unavailable';

/**
 * Writes `text` to the clipboard; "unavailable" where the web view offers no clipboard. The write
 * starts before this returns, so it still counts as part of the click that asked for it.
 */
export function copyToClipboard(text: string): Promise<ClipboardOutcome> {
  const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
  if (!clipboard || typeof clipboard.writeText !== 'function') return Promise.resolve('unavailable');
  return clipboard.writeText(text).then(
    () => 'copied',
    () => 'failed',
  );
}
