/** Small records for the report's unit tests. */
import type { ReviewIssue, ReviewRecord } from '../service/types';

/** A record as `getReview` delivers it, with only the fields a case needs. */
export function rec(fields: Partial<Record<keyof ReviewRecord, unknown>> = {}): ReviewRecord {
  return {
    id: 'r1',
    status: 'done',
    title: '',
    score: 0,
    band: '',
    bandLabel: '',
    dimensions: [],
    issues: [],
    createdAt: '',
    meta: {},
    ...fields,
  } as ReviewRecord;
}

/** An issue with an id, a severity and whatever else a case needs. */
export function iss(id: string, severity: unknown, fields: Record<string, unknown> = {}): ReviewIssue {
  return { id, severity, title: `问题 ${id}`, report: 'assess', dimension: '研究设计', ...fields } as ReviewIssue;
}
