/** Hands content built in memory to the web view's download. */

/** How long an object URL outlives the click that started its download. */
const OBJECT_URL_LIFETIME_MS = 5000;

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
