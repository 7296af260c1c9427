/**
 * The report model: turns one finished review into the figures the report page, the persona cards
 * and the workbench show. Pure functions over the record as the service layer decoded it.
 */
import type { ReviewIssue, ReviewRecord, ScoreBands } from '../service/types';
import { asNumber, baselineIdOf, lookup } from './format';

export type EngineLevel = 'ok' | 'info' | 'warn';

export interface EngineTruncation {
  sent: number;
  total: number;
}

export interface EngineInfo {
  label: string;
  level: EngineLevel;
  detail: string;
  truncation: EngineTruncation | null;
}

export interface IssueCounts {
  p0: number;
  p1: number;
  p2: number;
  total: number;
  paragraphs: number;
}

export interface TopIssue {
  title: string;
  chapter: string;
}

export interface DimensionScore {
  name: string;
  score: number;
  weight: number;
  low: boolean;
}

export interface ConcernHit {
  name: string;
  coverage: string;
  level: string;
}

export interface ReportKindCounts {
  assess: number;
  polish: number;
  refcheck: number;
}

export interface ChapterLoad {
  name: string;
  count: number;
  p0: number;
}

export interface ReportViewModel {
  bands: ScoreBands;
  verdictLine: string;
  counts: IssueCounts;
  top3: TopIssue[];
  dims: DimensionScore[];
  lowDimCount: number;
  concerns: ConcernHit[];
  byReport: ReportKindCounts;
  chapters: ChapterLoad[];
  ordered: ReviewIssue[];
  engine: EngineInfo;
}

export const severityRank: Readonly<Record<string, number>> = { P0: 0, P1: 1, P2: 2 };
export const reportKindLabels: Readonly<Record<string, string>> = {
  assess: '水平评估',
  polish: '规范润色',
  refcheck: '文献核验',
};
/** The report kinds' names in the fixed order assess, polish, refcheck. */
export const reportNames: readonly string[] = ['水平评估', '规范润色', '文献核验'];

export const scoreBandTable: Readonly<Record<string, ScoreBands>> = {
  't6-cssci': { excellent: 90, pass: 80, near: 70, gap: 55 },
  't2-master': { excellent: 90, pass: 75, near: 65, gap: 50 },
  't3-bachelor': { excellent: 90, pass: 70, near: 60, gap: 45 },
};

/** Rank of a severity in every ordering: P0 0, P1 1, P2 2, anything else 9. */
export function rankOf(severity: string): number {
  return lookup(severityRank, severity) ?? 9;
}

/** The review's own four bounds when it has them, else the baseline's row. */
export function resolveScoreBands(rec: ReviewRecord, baselineId: string): ScoreBands {
  return rec.meta.scoreBands ?? lookup(scoreBandTable, baselineId) ?? scoreBandTable['t6-cssci'];
}

/** True for the thesis baselines, given an id or a reference (id "@" version). */
export function isDegreeBaseline(ref?: string): boolean {
  const id = baselineIdOf(ref);
  return id === 't2-master' || id === 't3-bachelor';
}

/** The one-line legend under the score ruler. */
export function bandLegend(bands: ScoreBands, baselineId: string): string {
  const below = isDegreeBaseline(baselineId) ? '未达合格线' : '不建议按当前目标投稿';
  return `${bands.gap} 以下${below} · ${bands.near} 接近 · ${bands.pass} 达标 · ${bands.excellent} 优秀`;
}

/** The first `count` characters of a text, never splitting a character in two. */
export function firstChars(text: string, count: number): string {
  return Array.from(text).slice(0, count).join('');
}

const MOCK_DETAIL =
  '服务端未配置评审模型，本报告由规则引擎生成，只覆盖格式与结构类问题，不包含学科内容判断。请联系管理员配置模型后再评。';

function fallbackDetail(llmError: string): string {
  const reason = llmError === '' ? '' : `（原因：${firstChars(llmError, 120)}）`;
  return (
    `本次评审的模型调用失败，已自动降级为规则引擎评审。${reason}` +
    '规则引擎只覆盖格式与结构类问题，不包含学科内容判断；建议稍后在「评审记录」里重评一次，或先参考本报告中的格式类意见。'
  );
}

/** Which engine produced the review, how much of the manuscript it saw, and how loudly to say so. */
export function describeEngine(rec: ReviewRecord): EngineInfo {
  const { meta } = rec;
  const modelName = meta.modelName || meta.model;
  const total = meta.totalParagraphs;
  const truncation = meta.truncated && total > 0 ? { sent: meta.sentParagraphs, total } : null;
  switch (meta.engine) {
    case 'llm':
      return {
        label: modelName ? `模型评审 · ${modelName}` : '模型评审',
        level: truncation ? 'info' : 'ok',
        detail: '',
        truncation,
      };
    case 'mock-fallback':
      return {
        label: '降级评审（模型调用失败）',
        level: 'warn',
        detail: fallbackDetail(meta.llmError),
        truncation,
      };
    case 'mock':
      return { label: '规则引擎评审（未配置模型）', level: 'warn', detail: MOCK_DETAIL, truncation };
    default:
      return { label: '评审来源未知（旧档案）', level: 'info', detail: '', truncation };
  }
}

/** Where an issue sits: its trimmed chapter, else "第 N 段" with the paragraph as received, else "未定位". */
export function locationLabel(issue: ReviewIssue): string {
  const { chapter, paragraphText } = issue.location;
  if (chapter.trim() !== '') return chapter.trim();
  if (paragraphText !== '') return `第 ${paragraphText} 段`;
  return '未定位';
}

/** "45%" → 45; 0 for anything that gives no finite number. */
export function coverageNumber(coverage = ''): number {
  return asNumber(coverage.replace('%', ''));
}

/** The record's score as the ruler and the distances to the bands reckon with it: a number, else 0. */
export function scoreNumber(rec: ReviewRecord): number {
  return asNumber(rec.score);
}

function countIssues(issues: ReviewIssue[]): IssueCounts {
  const paragraphs = new Set<number>();
  const counts = { p0: 0, p1: 0, p2: 0, total: issues.length, paragraphs: 0 };
  for (const issue of issues) {
    if (issue.severity === 'P0') counts.p0 += 1;
    else if (issue.severity === 'P1') counts.p1 += 1;
    else if (issue.severity === 'P2') counts.p2 += 1;
    // Only paragraphs sent as JSON numbers are positions; one sent as text names none.
    if (issue.location.paragraphIsNumber) paragraphs.add(issue.location.paragraph);
  }
  counts.paragraphs = paragraphs.size;
  return counts;
}

function concernHits(issues: ReviewIssue[], matrix: ReviewRecord['meta']['matrix']): ConcernHit[] {
  const hits: ConcernHit[] = [];
  const seen = new Set<string>();
  for (const issue of issues) {
    const name = issue.concern.trim();
    if (name === '' || issue.corpus === null || seen.has(name)) continue;
    seen.add(name);
    hits.push({ name, coverage: issue.corpus.coverage, level: issue.consensus });
  }
  for (const row of matrix) {
    const name = row.concern.trim();
    if (name === '' || seen.has(name)) continue;
    seen.add(name);
    hits.push({ name, coverage: '', level: row.consensus });
  }
  return hits.sort((a, b) => coverageNumber(b.coverage) - coverageNumber(a.coverage));
}

function chapterLoads(issues: ReviewIssue[]): ChapterLoad[] {
  const byName = new Map<string, ChapterLoad>();
  for (const issue of issues) {
    const name = locationLabel(issue);
    let load = byName.get(name);
    if (!load) {
      load = { name, count: 0, p0: 0 };
      byName.set(name, load);
    }
    load.count += 1;
    if (issue.severity === 'P0') load.p0 += 1;
  }
  // Map keeps first-occurrence order and the sort is stable, so full ties keep it.
  return [...byName.values()].sort((a, b) => b.count - a.count || b.p0 - a.p0);
}

function verdictLineOf(lowDimCount: number, concerns: ConcernHit[], p0: number): string {
  const parts = [
    lowDimCount !== 0 ? `${lowDimCount} 个维度不足 10 分（满分 20）` : '',
    concerns.length > 0 ? `问题最集中在「${concerns[0].name}」` : '',
    p0 !== 0 ? `${p0} 条必须先改` : '没有必修级问题',
  ];
  return `${parts.filter((part) => part !== '').join('；')}。`;
}

/** Derives every figure of the report from one record and its baseline id. */
export function buildReportViewModel(rec: ReviewRecord, baselineId: string): ReportViewModel {
  const { issues, meta } = rec;
  const ordered = issues
    .map((issue) => ({ issue, rank: rankOf(issue.severity), paragraph: issue.location.paragraph }))
    .sort((a, b) => a.rank - b.rank || a.paragraph - b.paragraph)
    .map((entry) => entry.issue);
  const counts = countIssues(issues);
  const dims = rec.dimensions.map((dim): DimensionScore => ({
    name: dim.name,
    score: dim.score ?? 0,
    weight: dim.weight,
    low: dim.score !== null && dim.score < 10,
  }));
  const lowDimCount = dims.filter((dim) => dim.low).length;
  const concerns = concernHits(issues, meta.matrix);
  const byReport = { assess: 0, polish: 0, refcheck: 0 };
  for (const issue of issues) if (issue.report !== '') byReport[issue.report] += 1;
  return {
    bands: resolveScoreBands(rec, baselineId),
    verdictLine: verdictLineOf(lowDimCount, concerns, counts.p0),
    counts,
    top3: ordered
      .filter((issue) => issue.severity === 'P0')
      .slice(0, 3)
      .map((issue) => ({ title: issue.title, chapter: locationLabel(issue) })),
    dims,
    lowDimCount,
    concerns,
    byReport,
    chapters: chapterLoads(issues),
    ordered,
    engine: describeEngine(rec),
  };
}
