/** The review letter: a third-person review ready to paste into a review form. */
import type { ReviewRecord } from '../service/types';
import type { ReportViewModel } from './model';
import { locationText } from './revision';

/** Most issues the letter lists under its main problems. */
const LETTER_ISSUES = 8;

export function buildReviewLetter(vm: ReportViewModel, rec: ReviewRecord, baselineLabel: string): string {
  const bandLabel = rec.bandLabel || '未给判定';
  const low = vm.dims.filter((dim) => dim.low).map((dim) => dim.name);
  const verdict = rec.meta.verdict.trim();
  const overall =
    `该论文按「${baselineLabel}」层级的判准评审，综合得分 ${rec.score} 分（${bandLabel}）。` +
    (low.length > 0
      ? `其中${low.join('、')}${low.length > 1 ? '等维度' : '维度'}得分不足 10 分（满分 20），是影响整体水平的主要短板。`
      : '各维度得分分布均衡，未见明显短板。') +
    (verdict !== '' ? `处置建议：${verdict}。` : '');

  const listed = [
    ...vm.ordered.filter((issue) => issue.severity === 'P0'),
    ...vm.ordered.filter((issue) => issue.severity === 'P1'),
  ].slice(0, LETTER_ISSUES);
  const problems =
    listed.length > 0
      ? listed.map((issue, i) => `${i + 1}. 【${issue.severity}】${issue.title}（${locationText(issue)}）`).join('\n')
      : '未发现必修及以上级别问题。';

  const requirements: string[] = [];
  const seen = new Set<string>();
  for (const issue of listed) {
    const advice = issue.suggestion.advice.trim();
    if (advice === '' || seen.has(advice)) continue;
    seen.add(advice);
    const acceptance = issue.suggestion.acceptance.trim();
    requirements.push(`${requirements.length + 1}. ${advice}${acceptance !== '' ? `（验收标准：${acceptance}）` : ''}`);
  }

  return [
    `【总体评价】\n${overall}`,
    `【主要问题】\n${problems}`,
    `【修改要求】\n${requirements.length > 0 ? requirements.join('\n') : '无。'}`,
    `（本评语由 LexiWarden 依据 ${baselineLabel} 判准生成，共 ${vm.counts.total} 条意见，P0 ${vm.counts.p0} 条。建议结合本人判断使用。）`,
  ].join('\n\n');
}
