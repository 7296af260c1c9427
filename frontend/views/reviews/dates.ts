/** Calendar dates of the library and the history, in local time. */
const pad2 = (n: number): string => String(n).padStart(2, '0');

function parsed(text: string): Date | undefined {
  const ms = text === '' ? NaN : Date.parse(text);
  return Number.isNaN(ms) ? undefined : new Date(ms);
}

function localDate(at: Date): string {
  return `${at.getFullYear()}-${pad2(at.getMonth() + 1)}-${pad2(at.getDate())}`;
}

/** "2024-05-03" in local time; an unreadable text gives its first 10 characters, an absent one "". */
export function formatDate(text = ''): string {
  const at = parsed(text);
  return at ? localDate(at) : text.slice(0, 10);
}

/**
 * "2024-05-03 09:07" in local time; "—" when empty. An unreadable text gives its first 16
 * characters with the first "T" among them turned into a blank.
 */
export function formatDateTime(text?: string | null): string {
  if (!text) return '—';
  const at = parsed(text);
  if (!at) return text.slice(0, 16).replace('T', ' ');
  return `${localDate(at)} ${pad2(at.getHours())}:${pad2(at.getMinutes())}`;
}
