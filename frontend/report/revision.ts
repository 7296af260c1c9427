/** The author's side of a report: revision path, next-step advice and the Markdown checklist. */
import type { ReviewIssue, ReviewRecord } from '../service/types';
import { firstChars, isDegreeBaseline, rankOf, scoreNumber, type ReportViewModel } from './model';

export interface RevisionStep {
  n: number;
  title: string;
  chapter: string;
  sev: string;
  dimScore: number | null;
}

export interface RevisionPath {
  gapToPass: number;
  gapToExcellent: number;
  passLine: number;
  excellentLine: number;
  lineName: string;
  steps: RevisionStep[];
}

const PATH_STEPS = 10;

/** A score difference without the binary noise of floating-point subtraction (80 − 77.7 → 2.3). */
function difference(a: number, b: number): number {
  return Number((a - b).toPrecision(12));
}

/**
 * Where an issue sits, for the letter, the path and the checklist: the chapter as given, else "第 N 段"
 * with the paragraph as received, else "未定位".
 */
export function locationText(issue: ReviewIssue): string {
  const { chapter, paragraphText } = issue.location;
  if (chapter !== '') return chapter;
  if (paragraphText !== '') return `第 ${paragraphText} 段`;
  return '未定位';
}

/** For journal targets below the pass line: how far off it is and what to do next; null otherwise. */
export function nextStepAdvice(rec: ReviewRecord, vm: ReportViewModel, baselineId: string): string | null {
  if (isDegreeBaseline(baselineId)) return null;
  const score = scoreNumber(rec);
  const gap = difference(vm.bands.pass, score);
  if (gap <= 0) return null;
  if (vm.bands.near - score <= 0) {
    return `距达标线仅 ${gap} 分，属于「改一改就能过」的区间：先把上面的 P0 全部改完再重评，通常比降档投更划算。`;
  }
  return `距达标线 ${gap} 分，差距主要在结构性问题上。建议先按 P0 改完重评一次；若时间不允许，再考虑按更低一层级的判准重评，用那份报告对应目标。`;
}

/** The revisions in priority order: must-fix first, weakest dimension first, then top to bottom. */
export function buildRevisionPath(vm: ReportViewModel, rec: ReviewRecord, baselineId: string): RevisionPath {
  const dimScore = (issue: ReviewIssue): number | null => {
    const dim = vm.dims.find((d) => d.name === issue.dimension);
    return dim ? dim.score : null;
  };
  const steps = vm.ordered
    .filter((issue) => issue.severity !== 'P2')
    .map((issue) => ({
      issue,
      rank: rankOf(issue.severity),
      dim: dimScore(issue),
      paragraph: issue.location.paragraph,
    }))
    .sort((a, b) => a.rank - b.rank || (a.dim ?? 99) - (b.dim ?? 99) || a.paragraph - b.paragraph)
    .slice(0, PATH_STEPS)
    .map(({ issue, dim }, i): RevisionStep => ({
      n: i + 1,
      title: issue.title,
      chapter: locationText(issue),
      sev: issue.severity,
      dimScore: dim,
    }));
  const score = scoreNumber(rec);
  return {
    gapToPass: Math.max(0, difference(vm.bands.pass, score)),
    gapToExcellent: Math.max(0, difference(vm.bands.excellent, score)),
    passLine: vm.bands.pass,
    excellentLine: vm.bands.excellent,
    lineName: isDegreeBaseline(baselineId) ? '合格线' : '达标投稿线',
    steps,
  };
}

/** A cell of the checklist table: no "|" and no line break may leak into the Markdown row. */
function cell(value: string): string {
  return value.replace(/\|/g, '／').replace(/\r\n|\r|\n/g, ' ');
}

/** "2025-03-01T08:05:09Z" → "2025-03-01 08:05", as the service wrote it (no time-zone conversion). */
export function serviceMinute(createdAt: string): string {
  return createdAt.slice(0, 16).replace('T', ' ');
}

/** The Markdown checklist of every must-fix and should-fix issue. */
export function buildRevisionChecklist(vm: ReportViewModel, rec: ReviewRecord, baselineLabel: string): string {
  const rows = vm.ordered
    .filter((issue) => issue.severity !== 'P2')
    .map(
      (issue, i) =>
        `| ${i + 1} | ${issue.severity} | ${cell(issue.title)} | ${cell(locationText(issue))} | ` +
        `${cell(issue.suggestion.advice)} | ${cell(issue.suggestion.acceptance)} | ☐ |`,
    );
  return [
    `# ${rec.title || '未命名稿件'} · 修改清单`,
    '',
    `- 评审时间：${serviceMinute(rec.createdAt)}`,
    `- 判准：${baselineLabel} · 得分 ${rec.score} · ${rec.bandLabel}`,
    `- 意见总数 ${vm.counts.total} 条（P0 ${vm.counts.p0} / P1 ${vm.counts.p1}），下表列出必修与应改项`,
    '',
    '| # | 级别 | 问题 | 位置 | 改法 | 验收标准 | 完成 |',
    '|---|------|------|------|------|----------|------|',
    ...rows,
    '',
    '> 由 LexiWarden 生成。改完后请用「再评一次」重评，分数变化即为改进证据。',
  ].join('\n');
}

/** "修改清单_" + the title's first 20 characters (or "论文") + ".md". */
export function checklistFileName(title: string): string {
  return `修改清单_${firstChars(title, 20) || '论文'}.md`;
}
