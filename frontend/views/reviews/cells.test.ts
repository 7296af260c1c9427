import { describe, expect, it } from 'vitest';
import { toReviewList } from '../../service/decode';
import { engineLabel, historyCountLine, historyDetail, historySkill, orDash, personaLabel } from './cells';

/** A list row as the service sends it; the cells read it decoded. */
type Row = Record<string, unknown>;
const decoded = (row: Row) => toReviewList({ items: [row] }).items[0];

describe('history cells', () => {
  it.each<[string, Row, string]>([
    [
      'id before the first "-" with its version',
      { skillId: 'journalism-core-v2', skillVersion: '1.0.0' },
      'journalism v1.0.0',
    ],
    ['an id without "-" shows whole', { skillId: 'journalism', skillVersion: '2.1' }, 'journalism v2.1'],
    ['no version', { skillId: 'journalism' }, 'journalism'],
    ['no skill', {}, '—'],
    ['an id starting with "-"', { skillId: '-x' }, '—'],
    ['a version without an id', { skillVersion: '1.0.0' }, '— v1.0.0'],
  ])('rubric: %s', (_case, row, expected) => {
    expect(historySkill(decoded(row))).toBe(expected);
  });

  it.each<[string, Row, string]>([
    // Grouped in the default locale of the runtime, whatever it is.
    ['a finished review shows its grouped words', { words: 12345, status: 'done' }, `${(12345).toLocaleString()} 字`],
    ['an unfinished one adds its status', { words: 800, status: 'queued' }, '800 字 · queued'],
    ['no words and unfinished shows only the status', { words: 0, status: 'failed' }, ' · failed'],
    ['missing words count as none', { status: 'done' }, ''],
    ['words sent as text show as they came', { words: '12,345', status: 'done' }, '12,345 字'],
    ['a missing status is not "done"', { words: 5 }, '5 字 · —'],
  ])('detail: %s', (_case, row, expected) => {
    expect(historyDetail(decoded(row))).toBe(expected);
  });

  it.each([
    ['reviewer', '审'],
    ['author', '改'],
    [undefined, '—'],
    ['editor', '—'],
  ])('persona %s → %s', (persona, label) => {
    expect(personaLabel(decoded({ persona }).persona)).toBe(label);
  });

  it.each([
    ['llm', '模型'],
    ['mock', '规则'],
    ['mock-fallback', '规则'],
    ['LLM', '规则'],
    [undefined, '规则'],
  ])('engine %s → %s', (engine, label) => {
    expect(engineLabel(decoded({ engine }).engine)).toBe(label);
  });

  it.each<[number | null, number, string]>([
    [120, 80, '共 120 份报告，显示最近 80 份'],
    [80, 80, '共 80 份报告'],
    [3, 5, '共 3 份报告'],
    [null, 4, '共 — 份报告'],
  ])('count line for total %s and %s listed', (total, listed, expected) => {
    expect(historyCountLine(total, listed)).toBe(expected);
  });

  it.each([
    [78, '78'],
    [0, '0'],
    [77.5, '77.5'],
    ['85', '85'],
    [undefined, '—'],
    [null, '—'],
    ['', '—'],
    [Number.NaN, '—'],
  ])('orDash(%j) → %s', (value, expected) => {
    expect(orDash(decoded({ score: value }).score)).toBe(expected);
  });
});
