/** Web pages the client opens outside its own page, each in a window of its own. */

export function openExternalPage(url: string): void {
  window.open(url, '_blank', 'noopener');
}
