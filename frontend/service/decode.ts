/**
 * The one place where the services' answers, untrusted JSON, become the client's records. Each answer
 * is decoded once, where the client receives it; the rest of the front end reads the records as typed.
 */
import type {
  AssetItem,
  CorpusStats,
  NormsCheckResult,
  NormsFinding,
  IssueCorpus,
  ReportKind,
  ReviewDimension,
  ReviewIssue,
  ReviewMeta,
  ScoreBands,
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

/** A wire value read as a finite number: numbers, decimal texts, and null or an empty text as 0. */
function finiteNumber(value: unknown): number | undefined {
  const n = readNumber(value);
  return n !== undefined && Number.isFinite(n) ? n : undefined;
}

/** A truth value the way the service sets it: any value but false, 0, null, an empty text or none. */
function isSet(value: unknown): boolean {
  return value !== undefined && value !== null && value !== false && value !== 0 && value !== '';
}

function toReportKind(value: unknown): ReportKind | '' {
  return value === 'assess' || value === 'polish' || value === 'refcheck' ? value : '';
}

function toDimension(value: Record<string, unknown>): ReviewDimension {
  return {
    name: textOf(value.name),
    score: finiteNumber(value.score) ?? null,
    weight: finiteNumber(value.weight) ?? 0,
    comment: textOf(value.comment),
  };
}

function toIssueCorpus(value: unknown): IssueCorpus | null {
  if (!isRecord(value)) return null;
  return { count: rowNumber(value.count), coverage: textOf(value.coverage), consensus: textOf(value.consensus) };
}

/** One issue of a review, every field present; a paragraph that reads as no number is 0 (none). */
export function toReviewIssue(value: Record<string, unknown>): ReviewIssue {
  const location = recordOf(value.location);
  const suggestion = recordOf(value.suggestion);
  return {
    id: textOf(value.id),
    severity: textOf(value.severity),
    title: textOf(value.title),
    report: toReportKind(value.report),
    dimension: textOf(value.dimension),
    concern: textOf(value.concern),
    consensus: textOf(value.consensus),
    corpus: toIssueCorpus(value.corpus),
    evidence: { clause: textOf(recordOf(value.evidence).clause) },
    location: {
      chapter: textOf(location.chapter),
      paragraph: finiteNumber(location.paragraph) ?? 0,
      quote: textOf(location.quote),
    },
    suggestion: {
      advice: textOf(suggestion.advice),
      acceptance: textOf(suggestion.acceptance),
      rewrite: textOf(suggestion.rewrite),
    },
  };
}

/** The review's own band bounds when each of the four reads as a finite number, else none. */
function toScoreBands(value: unknown): ScoreBands | null {
  if (!isRecord(value)) return null;
  const [excellent, pass, near, gap] = [value.excellent, value.pass, value.near, value.gap].map(finiteNumber);
  if (excellent === undefined || pass === undefined || near === undefined || gap === undefined) return null;
  return { excellent, pass, near, gap };
}

function toReviewMeta(value: Record<string, unknown>): ReviewMeta {
  return {
    engine: textOf(value.engine),
    modelName: textOf(value.modelName),
    model: textOf(value.model),
    llmError: textOf(value.llmError),
    truncated: isSet(value.truncated),
    totalParagraphs: finiteNumber(value.totalParagraphs) ?? 0,
    sentParagraphs: finiteNumber(value.sentParagraphs) ?? 0,
    scoreBands: toScoreBands(value.scoreBands),
    verdict: textOf(value.verdict),
    calibration: textOf(value.calibration),
    matrix: recordsOf(value.matrix).map((row) => ({ concern: textOf(row.concern), consensus: textOf(row.consensus) })),
    baseline: textOf(value.baseline),
    skill: textOf(value.skill),
    persona: toPersona(value.persona),
  };
}

/**
 * Builds a `ReviewRecord` from the review resource: every field present down to each issue's
 * location and suggestion, texts as texts, the score a number (0 when the service gave none).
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
    dimensions: recordsOf(result.dimensions).map(toDimension),
    issues: recordsOf(result.issues).map(toReviewIssue),
    createdAt: textOf(top.createdAt),
    meta: toReviewMeta(recordOf(result.meta)),
  };
}

/** The corpus statistics: each figure a finite number or none, the rows of `bySkill` with texts and a paper count. */
export function toCorpusStats(body: unknown): CorpusStats {
  const top = recordOf(body);
  return {
    skills: rowNumber(top.skills),
    perSkillConcerns: rowNumber(top.perSkillConcerns),
    papers: rowNumber(top.papers),
    opinions: rowNumber(top.opinions),
    units: rowNumber(top.units),
    concerns: rowNumber(top.concerns),
    generatedAt: textOnly(top.generatedAt),
    bySkill: recordsOf(top.bySkill).map((row) => ({
      id: textOf(row.id),
      label: textOf(row.label),
      papers: rowNumber(row.papers),
    })),
  };
}

function toNormsFinding(value: Record<string, unknown>): NormsFinding {
  const location = recordOf(value.location);
  return {
    ruleId: textOf(value.ruleId),
    severity: textOf(value.severity),
    title: textOf(value.title),
    location: { paragraph: finiteNumber(location.paragraph) ?? 0, chapter: textOf(location.chapter) },
    basis: textOf(value.basis),
    evidence: textOf(value.evidence),
    advice: textOf(value.advice),
  };
}

/** A norms check: counts 0 when absent, findings in the service's order, the rule set only when named. */
export function toNormsCheckResult(body: unknown): NormsCheckResult {
  const top = recordOf(body);
  const summary = recordOf(top.summary);
  const count = (value: unknown) => rowNumber(value) ?? 0;
  return {
    summary: {
      total: count(summary.total),
      rules: count(summary.rules),
      passed: count(summary.passed),
      p0: count(summary.p0),
      p1: count(summary.p1),
      p2: count(summary.p2),
    },
    findings: recordsOf(top.findings).map(toNormsFinding),
    elapsedMs: typeof top.elapsedMs === 'number' && Number.isFinite(top.elapsedMs) ? top.elapsedMs : null,
    ruleSetVersion: top.ruleSetVersion === undefined || top.ruleSetVersion === null ? null : textOf(top.ruleSetVersion),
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
