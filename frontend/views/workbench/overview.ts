/** What the workbench derives from the review list, the corpus statistics and the running task. */
import { asNumber, baselineIdOf, baselineLabels, formatCount, lookup } from '../../report/format';
import type { CorpusStats, ReviewSummary, ShownFigure } from '../../service/types';
import { orDash } from '../reviews/cells';
import { manuscriptKey } from '../reviews/manuscripts';

export interface LatestGroup {
  /** The newest review of the manuscript, whatever its status. */
  latest: ReviewSummary;
  count: number;
}

/** One group per manuscript title, in the order of each title's first (newest) review. */
export function groupLatest(items: readonly ReviewSummary[]): LatestGroup[] {
  const groups = new Map<string, LatestGroup>();
  for (const item of items) {
    const key = manuscriptKey(item);
    const group = groups.get(key);
    if (group) group.count += 1;
    else groups.set(key, { latest: item, count: 1 });
  }
  return [...groups.values()];
}

type SkillEntry = CorpusStats['bySkill'][number];

export interface CoverageRow {
  id: string;
  label: string;
  /** As received; the bar reads it as a number, a row without one counting as 0 papers. */
  papers: ShownFigure;
  /** Bar width in percent of its track. */
  width: number;
}

export interface Coverage {
  rows: CoverageRow[];
  /** The entries after the fifth, when there are any. */
  rest: { entries: number; papers: number } | null;
}

const COVERAGE_ROWS = 5;
const MIN_BAR = 4;

/** Rubric coverage: the first five disciplines scaled to the first (largest) one, and the rest summed. */
export function coverage(stats: CorpusStats | null): Coverage {
  const entries: SkillEntry[] = stats?.bySkill ?? [];
  const scale = asNumber(entries[0]?.papers) || 1;
  const rows = entries.slice(0, COVERAGE_ROWS).map((e) => ({
    id: e.id,
    label: e.label,
    papers: e.papers,
    width: Math.max(MIN_BAR, (asNumber(e.papers) / scale) * 100),
  }));
  const after = entries.slice(COVERAGE_ROWS);
  const rest =
    after.length > 0 ? { entries: after.length, papers: after.reduce((sum, e) => sum + asNumber(e.papers), 0) } : null;
  return { rows, rest };
}

export interface CorpusFigure {
  value: string;
  unit: string;
  caption: string;
}

/** The four figures of the corpus strip; "—" while there are no statistics. */
export function corpusFigures(stats: CorpusStats | null): CorpusFigure[] {
  return [
    { value: formatCount(stats?.papers), unit: '篇', caption: '真实稿件' },
    { value: formatCount(stats?.opinions), unit: '条', caption: '审稿意见' },
    { value: formatCount(stats?.units), unit: '个', caption: '论文×轮次单元' },
    { value: orDash(stats?.concerns ?? null), unit: '个', caption: '关注点维度' },
  ];
}

export function subtitle(stats: CorpusStats | null): string {
  if (!stats) return '判准与报告都在服务端，客户端只负责提交与呈现。';
  return `${orDash(stats.skills)} 套学科判准 · 每套 ${orDash(stats.perSkillConcerns)} 个关注点 · CSSCI 与硕士论文两个目标基准`;
}

export function sourceLine(stats: CorpusStats | null): string {
  let line = '来源：各学科 CONCERN_MATRIX.md 语料统计';
  if (!stats) return line;
  line += ` · ${orDash(stats.skills)} 套学科判准`;
  if (stats.generatedAt !== '') line += ` · 统计于 ${stats.generatedAt.slice(0, 10)}`;
  return line;
}

/** The new-review pill: the baseline of the most recent review, else the generic matching. */
export function criteriaPill(latest: ReviewSummary | undefined): string {
  const label = latest ? lookup(baselineLabels, baselineIdOf(latest.baselineId)) : undefined;
  return `判准：${label ?? '按学科 × 目标匹配'}`;
}

/** The right half of the task card's meta line. */
export function remainLine(remain: string): string {
  const lead = remain === '' ? '' : `${remain.startsWith('排队') ? remain : `剩余约 ${remain}`} · `;
  return `${lead}可继续做别的事`;
}

/** Words of a manuscript row, grouped (a text as it came); "—" when 0 or missing. */
export function wordsCell(words?: ShownFigure): string {
  return words === 0 ? '—' : formatCount(words);
}
