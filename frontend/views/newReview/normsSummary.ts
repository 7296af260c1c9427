/** What the norms panel says about one pre-check result. */
import type { NormsCheckResult, NormsFinding } from '../../service/types';

export interface NormsSummary {
  /** No finding: every rule passed. */
  clean: boolean;
  /** "N 项规则全部通过" or "N 项待处理". */
  headline: string;
  /** The severities that have findings, in the order P0, P1, P2. */
  counts: { code: 'P0' | 'P1' | 'P2'; n: number }[];
  /** "· passed / rules 项规则通过", then the time taken and the rule set when the service names them. */
  detail: string;
  findings: NormsFinding[];
}

export function summarizeNorms(result: NormsCheckResult): NormsSummary {
  const { summary } = result;
  const { total, rules } = summary;
  const counts = (['P0', 'P1', 'P2'] as const)
    .map((code) => ({ code, n: summary[code === 'P0' ? 'p0' : code === 'P1' ? 'p1' : 'p2'] }))
    .filter(({ n }) => n > 0);
  const detail = [
    `· ${summary.passed} / ${rules} 项规则通过`,
    result.elapsedMs !== null ? ` · ${result.elapsedMs} ms` : '',
    result.ruleSetVersion !== null ? ` · 规则集 ${result.ruleSetVersion}` : '',
  ].join('');
  return {
    clean: total === 0,
    headline: total === 0 ? `${rules} 项规则全部通过` : `${total} 项待处理`,
    counts,
    detail,
    findings: result.findings,
  };
}
