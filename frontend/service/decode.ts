/**
 * The one place where the services' answers, untrusted JSON, become the client's records. Each answer
 * is decoded once, where the client receives it; the rest of the front end reads the records as typed.
 */
import type {
  AssetItem,
  AssetManifest,
  ClientRelease,
  DeleteResult,
  Discipline,
  Persona,
  ReviewRecord,
  ReviewSummary,
  TheoryEntry,
  TheoryMap,
} from './types';
import { isRecord, listOf, readNumber, recordOf, recordsOf, textOf, textOnly } from '../wire';

// The views read a record's kept-as-received fields with these as well.
export { isRecord, readNumber, textOf } from '../wire';

// ---- review service ----------------------------------------------------------------------------

/**
 * A count or score of a list row: a finite number as it is, a decimal text as its number, anything
 * else (absent, null, empty, a word) none.
 */
function rowNumber(value: unknown): number | null {
  if (value === null || (typeof value === 'string' && value.trim() === '')) return null;
  const n = readNumber(value);
  return n !== undefined && Number.isFinite(n) ? n : null;
}

function toPersona(value: unknown): Persona | null {
  return value === 'author' || value === 'reviewer' ? value : null;
}

/** One list row, every field present: texts as texts, absent counts as none or 0. */
function toReviewSummary(row: Record<string, unknown>): ReviewSummary {
  return {
    id: textOf(row.id),
    title: textOf(row.title),
    status: textOf(row.status),
    score: rowNumber(row.score),
    bandLabel: textOnly(row.bandLabel),
    createdAt: textOf(row.createdAt),
    words: rowNumber(row.words) ?? 0,
    baselineId: textOf(row.baselineId),
    skillId: textOnly(row.skillId),
    skillVersion: textOnly(row.skillVersion),
    issueCount: rowNumber(row.issueCount),
    p0Count: rowNumber(row.p0Count) ?? 0,
    persona: toPersona(row.persona),
    engine: textOf(row.engine),
  };
}

/**
 * The review list as the list views read it (`listReviews` hands the body on as received): `items`
 * keeps the elements that are records, each decoded into a full row; `total` only a finite number.
 */
export function toReviewList(body: unknown): { items: ReviewSummary[]; total?: number } {
  const top = recordOf(body);
  const total = typeof top.total === 'number' && Number.isFinite(top.total) ? top.total : undefined;
  return { items: recordsOf(top.items).map(toReviewSummary), total };
}

/**
 * Builds a `ReviewRecord` from the review resource: every field present, texts as texts, the score a
 * number (0 when the service gave none); dimensions, issues and meta keep their records as received.
 */
export function toReviewRecord(body: unknown, askedId: string): ReviewRecord {
  const top = recordOf(body);
  const result = recordOf(top.result);
  return {
    id: textOf(top.id) || askedId,
    status: textOf(top.status),
    title: textOf(top.title),
    score: readNumber(result.score) ?? 0,
    band: textOf(result.band),
    bandLabel: textOf(result.bandLabel),
    dimensions: recordsOf(result.dimensions) as unknown as ReviewRecord['dimensions'],
    issues: recordsOf(result.issues) as unknown as ReviewRecord['issues'],
    createdAt: textOf(top.createdAt),
    meta: recordOf(result.meta) as ReviewRecord['meta'],
  };
}

/** The counts of a deletion; a missing or null count is 0, any other value is kept as received. */
export function toDeleteResult(body: unknown): DeleteResult {
  const top = recordOf(body);
  const count = (value: unknown) => (value === undefined || value === null ? 0 : (value as number));
  return { reviews: count(top.reviews), files: count(top.files), pdfs: count(top.pdfs) };
}

function toTheoryEntry(value: Record<string, unknown>): TheoryEntry {
  return {
    name: textOnly(value.name),
    en: textOnly(value.en),
    core: listOf(value.core).filter((c): c is string => typeof c === 'string'),
    branch: textOnly(value.branch),
    figures: recordsOf(value.figures).map((f) => ({ name: textOnly(f.name), work: textOnly(f.work) })),
    method: textOnly(value.method),
    era: textOnly(value.era),
    critique: textOnly(value.critique),
    frontier: textOnly(value.frontier),
  };
}

function toDiscipline(value: Record<string, unknown>): Discipline {
  return {
    id: textOnly(value.id),
    group: textOnly(value.group),
    count: value.count,
    branches: listOf(value.branches),
    theories: recordsOf(value.theories).map(toTheoryEntry),
  };
}

/** Reads the theory map; absent texts and lists count as empty. An answer without a `disciplines` list is refused. */
export function toTheoryMap(body: unknown): TheoryMap {
  if (!isRecord(body) || !Array.isArray(body.disciplines)) throw new Error('返回内容缺少学科列表');
  return {
    disciplines: recordsOf(body.disciplines).map(toDiscipline),
    stats: recordOf(body.stats),
    caveat: textOnly(body.caveat),
  };
}

// ---- asset service -----------------------------------------------------------------------------

/** A wire value as text: texts as they are, numbers written out, anything else empty. */
function textOrNumber(value: unknown): string {
  return typeof value === 'number' ? String(value) : textOnly(value);
}

function toAssetItem(value: Record<string, unknown>): AssetItem {
  return {
    kind: textOrNumber(value.kind),
    id: textOrNumber(value.id),
    name: textOrNumber(value.name),
    version: textOrNumber(value.version),
    notes: textOrNumber(value.notes),
  };
}

export function toAssetManifest(body: unknown): AssetManifest {
  const top = recordOf(body);
  return {
    items: recordsOf(top.items).map(toAssetItem),
    at: textOrNumber(top.at),
    digest: textOrNumber(top.digest),
    policy: textOrNumber(top.policy),
  };
}

export function toClientRelease(body: unknown): ClientRelease {
  const top = recordOf(body);
  const field = (value: unknown) => (typeof value === 'string' ? value : undefined);
  return { latest: field(top.latest), notes: field(top.notes), url: field(top.url) };
}

/** The engine of a successful health answer: its `mode`, and its `model` when that is a text. */
export function toHealthEngine(body: unknown): { mode: string; model: string | null } {
  const top = recordOf(body);
  return { mode: textOrNumber(top.mode), model: typeof top.model === 'string' ? top.model : null };
}
