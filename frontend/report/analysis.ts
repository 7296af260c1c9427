/** The figures and texts of the report's four analysis cards, derived from the view model. */
import type { ConcernHit, ReportViewModel } from './model';
import { reportNames } from './model';

const DIMENSION_FULL_SCORE = 20;
const SHOWN_CONCERNS = 6;
const SHOWN_CHAPTERS = 4;

export interface DimensionRow {
  name: string;
  score: number;
  low: boolean;
  /** The bar's fill: the score's share of the full score. */
  barPercent: number;
  weightPercent: number;
}

export interface SeverityRow {
  code: 'P0' | 'P1' | 'P2';
  label: string;
  count: number;
  /** The row's share of all issues, the width of its segment in the distribution strip. */
  percent: number;
}

export interface ChapterRow {
  name: string;
  count: number;
  hasP0: boolean;
  /** The bar's fill against the heaviest chapter. */
  barPercent: number;
}

export interface AnalysisCardsModel {
  dimensionHint: string;
  dimensions: DimensionRow[];
  concernHint: string;
  concerns: ConcernHit[];
  /** "还有 N 项命中" beyond the six shown; empty when all are shown. */
  moreConcerns: string;
  total: number;
  severities: SeverityRow[];
  byReportLine: string;
  chapters: ChapterRow[];
  /** "其他 N 章共 M 条" beyond the four shown; empty when all are shown. */
  otherChapters: string;
}

/** A percentage of a fraction, rounded half up to a whole number, free of floating-point noise (0.145 → 15). */
export function wholePercent(fraction: number): number {
  return Math.round(Number((fraction * 100).toPrecision(12)));
}

const severityLabels = [
  { code: 'P0', label: '必须改', key: 'p0' },
  { code: 'P1', label: '建议改', key: 'p1' },
  { code: 'P2', label: '可选', key: 'p2' },
] as const;

export function buildAnalysisCards(vm: ReportViewModel): AnalysisCardsModel {
  const { counts } = vm;
  const byReport = [vm.byReport.assess, vm.byReport.polish, vm.byReport.refcheck];
  const heaviest = vm.chapters[0]?.count || 1;
  const rest = vm.chapters.slice(SHOWN_CHAPTERS);
  return {
    dimensionHint:
      vm.dims.length > 0 ? `满分 ${DIMENSION_FULL_SCORE} · ${vm.lowDimCount} 个维度不足 10 分` : '该判准未返回维度',
    dimensions: vm.dims.map((dim) => ({
      name: dim.name || '—',
      score: dim.score,
      low: dim.low,
      barPercent: (dim.score / DIMENSION_FULL_SCORE) * 100,
      weightPercent: wholePercent(dim.weight),
    })),
    concernHint: vm.concerns.length > 0 ? `本学科实证关注点 · 命中 ${vm.concerns.length} 项` : '本次未命中实证关注点',
    concerns: vm.concerns.slice(0, SHOWN_CONCERNS),
    moreConcerns: vm.concerns.length > SHOWN_CONCERNS ? `还有 ${vm.concerns.length - SHOWN_CONCERNS} 项命中` : '',
    total: counts.total,
    severities: severityLabels.map(({ code, label, key }) => ({
      code,
      label,
      count: counts[key],
      percent: counts.total === 0 ? 0 : (counts[key] / counts.total) * 100,
    })),
    byReportLine: reportNames.map((name, i) => `${name} ${byReport[i]}`).join(' · '),
    chapters: vm.chapters.slice(0, SHOWN_CHAPTERS).map((chapter) => ({
      name: chapter.name,
      count: chapter.count,
      hasP0: chapter.p0 > 0,
      barPercent: (chapter.count / heaviest) * 100,
    })),
    otherChapters:
      rest.length > 0 ? `其他 ${rest.length} 章共 ${rest.reduce((sum, chapter) => sum + chapter.count, 0)} 条` : '',
  };
}
