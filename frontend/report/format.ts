/** Baseline labels and the two small formatters shared by the report and the list views. */
import type { ShownFigure } from '../service/types';
import { readNumber } from '../wire';

/** Long label of each baseline id. */
export const baselineLabels: Readonly<Record<string, string>> = {
  't6-cssci': 'CSSCI 来源期刊',
  't2-master': '硕士学位论文',
  't3-bachelor': '本科毕业论文',
};

/** Short label of each baseline id, for tight rows. */
export const baselineShortLabels: Readonly<Record<string, string>> = {
  't6-cssci': 'CSSCI',
  't2-master': '硕士论文',
  't3-bachelor': '本科',
};

/** The baseline id of a baseline reference ("t2-master@1.3.0" → "t2-master"); empty when absent. */
export function baselineIdOf(ref = ''): string {
  const at = ref.indexOf('@');
  return at < 0 ? ref : ref.slice(0, at);
}

/** Looks a key up in a fixed table without reaching into the prototype chain. */
export function lookup<T>(table: Readonly<Record<string, T>>, key: string): T | undefined {
  return Object.hasOwn(table, key) ? table[key] : undefined;
}

/** Short label of a baseline id or reference, "—" when it names no known baseline. */
export function baselineShortLabel(ref?: string): string {
  return lookup(baselineShortLabels, baselineIdOf(ref)) ?? '—';
}

/** A value kept as received, read as a number to reckon with (bars, sums, distances); 0 when it gives none. */
export function asNumber(value: unknown): number {
  const n = readNumber(value);
  return n !== undefined && Number.isFinite(n) ? n : 0;
}

// Intl rounds half away from zero by default; the sign is written by hand so that a value that
// rounds to zero never reads "-0".
const countFormat = new Intl.NumberFormat('en-US', { maximumFractionDigits: 3, useGrouping: true });

/**
 * A number with "," between groups of three digits and at most three decimals (1234.5678 → 1,234.568).
 * A figure that arrived as text is shown unchanged; a missing one as "—".
 */
export function formatCount(value?: ShownFigure): string {
  if (typeof value === 'string') return value;
  if (typeof value !== 'number' || !Number.isFinite(value)) return '—';
  const digits = countFormat.format(Math.abs(value));
  return value < 0 && digits !== '0' ? `-${digits}` : digits;
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

function sameLocalDate(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/**
 * "今天 HH:MM", "昨天 HH:MM" or "MM-DD HH:MM" in local time. A text that is no time gives its
 * first 10 characters; an absent one the empty text.
 */
export function formatRelativeTime(text = '', now: Date = new Date()): string {
  const ms = text === '' ? NaN : Date.parse(text);
  if (Number.isNaN(ms)) return text.slice(0, 10);
  const at = new Date(ms);
  const clock = `${pad2(at.getHours())}:${pad2(at.getMinutes())}`;
  if (sameLocalDate(at, now)) return `今天 ${clock}`;
  if (sameLocalDate(at, new Date(now.getTime() - 24 * 60 * 60 * 1000))) return `昨天 ${clock}`;
  return `${pad2(at.getMonth() + 1)}-${pad2(at.getDate())} ${clock}`;
}
