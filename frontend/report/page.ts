/** What the report page derives from a record beyond the view model: labels, the re-review preset, the issue filter. */
import type { ReviewIssue, ReviewPreset, ReviewRecord } from '../service/types';
import { baselineIdOf, baselineLabels, lookup } from './format';
import type { EngineTruncation } from './model';
import { serviceMinute } from './revision';

export type SeverityFilter = 'all' | 'P0' | 'P1' | 'P2';

/** The baseline id of a record: its `meta.baseline` up to the first "@". */
export function recordBaselineId(rec: ReviewRecord): string {
  return baselineIdOf(rec.meta.baseline);
}

/** The label of the criteria: the baseline's label, else its id, else `fallback`. */
export function criteriaLabel(baselineId: string, fallback: '评审判准' | '当前判准'): string {
  return lookup(baselineLabels, baselineId) ?? (baselineId || fallback);
}

/** What the report's header says under the title: the criteria line, the skill and the model. */
export interface ReportHeading {
  criteria: string;
  skill: string;
  model: string;
}

/** The criteria line reads "criteria · N 条意见 · minute of the review", leaving out what is empty. */
export function reportHeading(rec: ReviewRecord, baselineId: string, issueTotal: number): ReportHeading {
  const { meta } = rec;
  const criteria = [
    criteriaLabel(baselineId, '评审判准'),
    `${issueTotal} 条意见`,
    rec.createdAt !== '' ? serviceMinute(rec.createdAt) : '',
  ]
    .filter((part) => part !== '')
    .join(' · ');
  return {
    criteria,
    skill: meta.skill || '—',
    model: meta.modelName || meta.model || '—',
  };
}

/** The reviewer's disposition: the verdict, else the calibration, else a note that none came. */
export function dispositionText(rec: ReviewRecord): string {
  return rec.meta.verdict || rec.meta.calibration || '（模型未返回，见意见自行判断）';
}

/** The band's label, or a note that the review gave none. */
export function bandLabelText(rec: ReviewRecord): string {
  return rec.bandLabel || '未给判定';
}

/** The warning over a review that saw only the first paragraphs of a long manuscript. */
export function truncationNote(truncation: EngineTruncation): string {
  return `正文较长，本次评审覆盖前 ${truncation.sent} / ${truncation.total} 段——后半部分未被评审， 意见不代表全文。建议拆分后分次评审。`;
}

/** The two bands below the target ("reject", "gap") are shown in red. */
export function isFailingBand(band: string): boolean {
  return band === 'reject' || band === 'gap';
}

export function isReviewerView(rec: ReviewRecord): boolean {
  return rec.meta.persona === 'reviewer';
}

/** The criteria of a finished review, carried into the next review of the revised manuscript. */
export function reviewPresetOf(rec: ReviewRecord): ReviewPreset {
  const { baseline, skill } = rec.meta;
  const skillId = baselineIdOf(skill);
  return {
    disc: '新闻传播学',
    target: baseline.includes('master') ? '硕士' : baseline.includes('bachelor') ? '本科' : 'CSSCI',
    language: /en/i.test(baseline) ? 'en' : 'zh',
    norm: 'GB/T 7714-2015',
    fileName: rec.title,
    ...(skillId !== '' ? { skillId } : {}),
  };
}

/** The text a search looks in: title, advice and quote run together. */
export function issueSearchText(issue: ReviewIssue): string {
  return issue.title + issue.suggestion.advice + issue.location.quote;
}

/**
 * The issues that pass the severity filter and the trimmed query (a case-sensitive substring of the
 * search text), in the given order. `searchTexts` holds each issue's search text at the same index.
 */
export function filterIssues(
  ordered: readonly ReviewIssue[],
  searchTexts: readonly string[],
  filter: SeverityFilter,
  query: string,
): ReviewIssue[] {
  const needle = query.trim();
  return ordered.filter(
    (issue, i) => (filter === 'all' || issue.severity === filter) && (needle === '' || searchTexts[i].includes(needle)),
  );
}

/** The issue to show: the picked one while it passes the filter, else the first that passes. */
export function shownIssueIndex(filtered: readonly ReviewIssue[], selectedId: string): number {
  if (filtered.length === 0) return -1;
  const picked = selectedId === '' ? -1 : filtered.findIndex((issue) => issue.id === selectedId);
  return picked >= 0 ? picked : 0;
}

/** Position of a score on the ruler's 620-wide view box: 0 at 6, 100 at 614, held at the ends. */
export function rulerX(value: number): number {
  return 6 + (Math.min(100, Math.max(0, value)) / 100) * 608;
}
