/**
 * The one place where the services' answers, untrusted JSON, become the client's records. Each answer
 * is decoded once, where the client receives it; the rest of the front end reads the records as typed.
 */
import type {
  AssetItem,
  CorpusStats,
  NormsCatalog,
  NormsCheckResult,
  NormsFinding,
  NormsOption,
  IssueCorpus,
  ReportKind,
  ReviewDimension,
  ReviewIssue,
  ReviewList,
  ReviewMeta,
  ReviewTaskStatus,
  ScoreBands,
  ShownFigure,
  AssetManifest,
  ClientRelease,
  DeleteResult,
  Discipline,
  Persona,
  ReviewRecord,
  ReviewSummary,
  SubmitReviewResult,
  TheoryEntry,
  TheoryMap,
} from './types';
import { isRecord, listOf, readNumber, recordOf, recordsOf, textOf, textOnly } from '../wire';

// ---- numbers -----------------------------------------------------------------------------------
// `readNumber` reads every number of an answer. What stands in where it gives no usable number is the
// field's own rule, one of the four below; each decoder names the rule its fields follow.

/** The number `readNumber` gives, when it is finite: absent values and words give none. */
function finite(value: unknown): number | undefined {
  const n = readNumber(value);
  return n !== undefined && Number.isFinite(n) ? n : undefined;
}

/** Rule "taken as a number, else 0": a count or position the client reckons with. */
function numberOr0(value: unknown): number {
  return finite(value) ?? 0;
}

/**
 * Rule "a figure shown as '—' when missing": null and an empty or blank text are how the service
 * leaves a figure out, so they give none here (where `readNumber` alone reads them as 0).
 */
function figure(value: unknown): number | null {
  if (value === null || (typeof value === 'string' && value.trim() === '')) return null;
  return finite(value) ?? null;
}

/** Rule "a JSON number only": a figure the service always sends as a number; a text is not read. */
function jsonFigure(value: unknown): number | undefined {
  return typeof value === 'number' ? finite(value) : undefined;
}

/** Rule "a figure shown as received": a number or a text as it is, anything else none. */
function shownFigure(value: unknown): ShownFigure {
  return typeof value === 'number' || typeof value === 'string' ? value : null;
}

// ---- texts -------------------------------------------------------------------------------------

/**
 * A wire value as text: texts as they are, numbers written out, anything else empty. Severities, engines
 * and statuses are read so: the client compares them with words, which a list or a record must not equal
 * by its text form.
 */
function textOrNumber(value: unknown): string {
  return typeof value === 'number' ? String(value) : textOnly(value);
}

// ---- review service ----------------------------------------------------------------------------

/** What a failed answer's body says; each field empty unless the body gives a non-empty text. */
export interface ErrorBody {
  message: string;
  error: string;
}

export function toErrorBody(body: unknown): ErrorBody {
  const top = recordOf(body);
  return { message: textOnly(top.message), error: textOnly(top.error) };
}

function toPersona(value: unknown): Persona | null {
  return value === 'author' || value === 'reviewer' ? value : null;
}

/**
 * One list row, every field present, texts as texts. Score and issue count follow "a figure shown as
 * '—' when missing", words "a figure shown as received" and the P0 count "taken as a number, else 0".
 */
function toReviewSummary(row: Record<string, unknown>): ReviewSummary {
  return {
    id: textOf(row.id),
    title: textOf(row.title),
    status: textOrNumber(row.status),
    score: figure(row.score),
    bandLabel: textOnly(row.bandLabel),
    createdAt: textOf(row.createdAt),
    words: shownFigure(row.words),
    baselineId: textOf(row.baselineId),
    skillId: textOnly(row.skillId),
    skillVersion: textOnly(row.skillVersion),
    issueCount: figure(row.issueCount),
    p0Count: numberOr0(row.p0Count),
    persona: toPersona(row.persona),
    engine: textOrNumber(row.engine),
  };
}

/**
 * The review list: `items` keeps the elements that are records, each decoded into a full row; `total`
 * follows "a JSON number only".
 */
export function toReviewList(body: unknown): ReviewList {
  const top = recordOf(body);
  return { items: recordsOf(top.items).map(toReviewSummary), total: jsonFigure(top.total) };
}

/** A truth value the way the service sets it: any value but false, 0, null, an empty text or none. */
function isSet(value: unknown): boolean {
  return value !== undefined && value !== null && value !== false && value !== 0 && value !== '';
}

function toReportKind(value: unknown): ReportKind | '' {
  return value === 'assess' || value === 'polish' || value === 'refcheck' ? value : '';
}

/** A dimension: its score none only when absent or no number (null is 0), its weight "taken as a number, else 0". */
function toDimension(value: Record<string, unknown>): ReviewDimension {
  return {
    name: textOf(value.name),
    score: finite(value.score) ?? null,
    weight: numberOr0(value.weight),
    comment: textOf(value.comment),
  };
}

function toIssueCorpus(value: unknown): IssueCorpus | null {
  if (!isRecord(value)) return null;
  return { count: figure(value.count), coverage: textOf(value.coverage), consensus: textOf(value.consensus) };
}

/**
 * One issue of a review, every field present. Its paragraph is kept three ways: "taken as a number, else
 * 0" (the order of the issues), whether it came as a JSON number (only those count as positions), and as
 * received, for the texts that show it ("第 5 段" for a paragraph sent as "5").
 */
export function toReviewIssue(value: Record<string, unknown>): ReviewIssue {
  const location = recordOf(value.location);
  const { paragraph } = location;
  const suggestion = recordOf(value.suggestion);
  return {
    id: textOf(value.id),
    severity: textOrNumber(value.severity),
    title: textOf(value.title),
    report: toReportKind(value.report),
    dimension: textOf(value.dimension),
    concern: textOf(value.concern),
    consensus: textOf(value.consensus),
    corpus: toIssueCorpus(value.corpus),
    evidence: { clause: textOf(recordOf(value.evidence).clause) },
    location: {
      chapter: textOf(location.chapter),
      paragraph: numberOr0(paragraph),
      paragraphText: paragraph === 0 ? '' : textOrNumber(paragraph),
      paragraphIsNumber: typeof paragraph === 'number',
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
  const [excellent, pass, near, gap] = [value.excellent, value.pass, value.near, value.gap].map(finite);
  if (excellent === undefined || pass === undefined || near === undefined || gap === undefined) return null;
  return { excellent, pass, near, gap };
}

/** The provenance; its paragraph counts are "taken as a number, else 0". */
function toReviewMeta(value: Record<string, unknown>): ReviewMeta {
  return {
    engine: textOrNumber(value.engine),
    modelName: textOf(value.modelName),
    model: textOf(value.model),
    llmError: textOf(value.llmError),
    truncated: isSet(value.truncated),
    totalParagraphs: numberOr0(value.totalParagraphs),
    sentParagraphs: numberOr0(value.sentParagraphs),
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
 * location and suggestion, texts as texts. The score follows "a figure shown as received", and is 0
 * when it gives none: a full record's missing score is 0, a score sent as text stays that text.
 */
export function toReviewRecord(body: unknown, askedId: string): ReviewRecord {
  const top = recordOf(body);
  const result = recordOf(top.result);
  return {
    id: textOf(top.id) || askedId,
    status: textOf(top.status),
    title: textOf(top.title),
    score: shownFigure(result.score) ?? 0,
    band: textOf(result.band),
    bandLabel: textOf(result.bandLabel),
    dimensions: recordsOf(result.dimensions).map(toDimension),
    issues: recordsOf(result.issues).map(toReviewIssue),
    createdAt: textOf(top.createdAt),
    meta: toReviewMeta(recordOf(result.meta)),
  };
}

/**
 * The corpus statistics: each figure, and each `bySkill` row's paper count, follows "a figure shown as
 * received"; the rows' texts as texts.
 */
export function toCorpusStats(body: unknown): CorpusStats {
  const top = recordOf(body);
  return {
    skills: shownFigure(top.skills),
    perSkillConcerns: shownFigure(top.perSkillConcerns),
    papers: shownFigure(top.papers),
    opinions: shownFigure(top.opinions),
    units: shownFigure(top.units),
    concerns: shownFigure(top.concerns),
    generatedAt: textOnly(top.generatedAt),
    bySkill: recordsOf(top.bySkill).map((row) => ({
      id: textOf(row.id),
      label: textOf(row.label),
      papers: shownFigure(row.papers),
    })),
  };
}

function toNormsFinding(value: Record<string, unknown>): NormsFinding {
  const location = recordOf(value.location);
  return {
    ruleId: textOf(value.ruleId),
    severity: textOrNumber(value.severity),
    title: textOf(value.title),
    location: { paragraph: numberOr0(location.paragraph), chapter: textOf(location.chapter) },
    basis: textOf(value.basis),
    evidence: textOf(value.evidence),
    advice: textOf(value.advice),
  };
}

/**
 * A norms check: its counts and each finding's paragraph "taken as a number, else 0", findings in the
 * service's order, the elapsed time "a JSON number only", the rule set only when named.
 */
export function toNormsCheckResult(body: unknown): NormsCheckResult {
  const top = recordOf(body);
  const summary = recordOf(top.summary);
  return {
    summary: {
      total: numberOr0(summary.total),
      rules: numberOr0(summary.rules),
      passed: numberOr0(summary.passed),
      p0: numberOr0(summary.p0),
      p1: numberOr0(summary.p1),
      p2: numberOr0(summary.p2),
    },
    findings: recordsOf(top.findings).map(toNormsFinding),
    elapsedMs: jsonFigure(top.elapsedMs) ?? null,
    ruleSetVersion: top.ruleSetVersion === undefined || top.ruleSetVersion === null ? null : textOf(top.ruleSetVersion),
  };
}

/** The counts of a deletion, each "taken as a number, else 0" (a missing or null count is 0). */
export function toDeleteResult(body: unknown): DeleteResult {
  const top = recordOf(body);
  return { reviews: numberOr0(top.reviews), files: numberOr0(top.files), pdfs: numberOr0(top.pdfs) };
}

function toNormsOption(value: Record<string, unknown>): NormsOption {
  return { id: textOf(value.id), name: textOf(value.name), desc: textOf(value.desc) };
}

/** The norms catalog: option lists that are absent count as empty, the default style only when it is a text. */
export function toNormsCatalog(body: unknown): NormsCatalog {
  const top = recordOf(body);
  return {
    packs: recordsOf(top.packs).map(toNormsOption),
    styles: recordsOf(top.styles).map(toNormsOption),
    refStyle: textOnly(top.refStyle),
  };
}

/** A submission's answer: the review id as text, the first estimate "taken as a number, else 0". */
export function toSubmitResult(body: unknown): SubmitReviewResult {
  const top = recordOf(body);
  return { id: textOf(top.id), etaMs: numberOr0(top.etaMs) };
}

/**
 * One answer of the status poll. The estimate and the queue position are numbers `readNumber` gives,
 * absent otherwise; progress follows "a JSON number only" and the phase is a text or absent, so that an
 * answer without them keeps what the task showed. The result counts its issues; its score is kept as
 * received when it is a number or a text.
 */
export function toTaskStatus(body: unknown): ReviewTaskStatus {
  const top = recordOf(body);
  const answer: ReviewTaskStatus = { status: textOrNumber(top.status) };
  const etaMs = finite(top.etaMs);
  if (etaMs !== undefined) answer.etaMs = etaMs;
  const progress = jsonFigure(top.progress);
  if (progress !== undefined) answer.progress = progress;
  if (typeof top.phaseLabel === 'string') answer.phaseLabel = top.phaseLabel;
  const queuePosition = finite(top.queuePosition);
  if (queuePosition !== undefined) answer.queuePosition = queuePosition;
  if (isRecord(top.result)) {
    const { score, issues } = top.result;
    answer.result = { issueCount: listOf(issues).length };
    if (typeof score === 'number' || typeof score === 'string') answer.result.score = score;
  }
  if (isRecord(top.error)) answer.error = { message: textOf(top.error.message) };
  return answer;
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
    count: shownFigure(value.count),
    branches: listOf(value.branches).map(textOf),
    theories: recordsOf(value.theories).map(toTheoryEntry),
  };
}

/** Reads the theory map; absent texts and lists count as empty. An answer without a `disciplines` list is refused. */
export function toTheoryMap(body: unknown): TheoryMap {
  if (!isRecord(body) || !Array.isArray(body.disciplines)) throw new Error('返回内容缺少学科列表');
  const stats = recordOf(body.stats);
  return {
    disciplines: recordsOf(body.disciplines).map(toDiscipline),
    stats: {
      disciplines: shownFigure(stats.disciplines),
      theories: shownFigure(stats.theories),
      files: shownFigure(stats.files),
    },
    caveat: textOnly(body.caveat),
  };
}

// ---- asset service -----------------------------------------------------------------------------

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
