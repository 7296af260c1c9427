/** Cell texts of the review lists; a value the service left out shows as "—" or nothing. */
import type { Persona, ReviewSummary } from '../../service/types';

/** A decoded figure or text, "—" when it is none or empty. */
export function orDash(value: number | string | null): string {
  return value === null || value === '' ? '—' : String(value);
}

/** The rubric of a history row: the skill id before its first "-", then " v" and the version. */
export function historySkill(item: Pick<ReviewSummary, 'skillId' | 'skillVersion'>): string {
  const id = item.skillId.split('-')[0];
  const version = item.skillVersion !== '' ? ` v${item.skillVersion}` : '';
  return (id || '—') + version;
}

/**
 * The second line of a history row: the word count (grouped when a number, a text as it came), then
 * " · " and the status of an unfinished review.
 */
export function historyDetail(item: Pick<ReviewSummary, 'words' | 'status'>): string {
  const words = item.words !== 0 && item.words !== null ? `${item.words.toLocaleString()} 字` : '';
  return item.status === 'done' ? words : `${words} · ${orDash(item.status)}`;
}

export function personaLabel(persona: Persona | null): string {
  if (persona === 'reviewer') return '审';
  if (persona === 'author') return '改';
  return '—';
}

export function engineLabel(engine: string): string {
  return engine === 'llm' ? '模型' : '规则';
}

/** "共 120 份报告，显示最近 80 份"; an unknown total shows as "—". */
export function historyCountLine(total: number | null, listed: number): string {
  if (total === null) return '共 — 份报告';
  return `共 ${total} 份报告${total > listed ? `，显示最近 ${listed} 份` : ''}`;
}
