/** Small records for the report's unit tests, decoded from wire values the way `getReview` does. */
import { toReviewIssue, toReviewRecord } from '../service/decode';
import type { ReviewIssue, ReviewRecord } from '../service/types';
import { recordsOf } from '../wire';

type ResultField = 'score' | 'band' | 'bandLabel' | 'dimensions' | 'issues' | 'meta';
type RecordFields = Partial<Record<'id' | 'status' | 'title' | 'createdAt' | ResultField, unknown>>;

/** Issues made by `iss`: already decoded, so a record keeps them as the same objects. */
const decodedIssues = new WeakSet<object>();

function isDecoded(value: object): value is ReviewIssue {
  return decodedIssues.has(value);
}

/** A record as `getReview` delivers it, with only the fields a case needs (the result's fields at the top). */
export function rec(fields: RecordFields = {}): ReviewRecord {
  const { id = 'r1', status = 'done', title, createdAt, ...result } = fields;
  const record = toReviewRecord({ id, status, title, createdAt, result }, 'r1');
  const given = recordsOf(result.issues);
  record.issues = record.issues.map((issue, k) => (isDecoded(given[k]) ? given[k] : issue));
  return record;
}

/** An issue with an id, a severity and whatever else a case needs, decoded from those wire fields. */
export function iss(id: string, severity: unknown, fields: Record<string, unknown> = {}): ReviewIssue {
  const issue = toReviewIssue({
    id,
    severity,
    title: `问题 ${id}`,
    report: 'assess',
    dimension: '研究设计',
    ...fields,
  });
  decodedIssues.add(issue);
  return issue;
}
