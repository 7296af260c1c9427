/** Records that travel on the wire of the review service and the asset service, and the shared records built from them. */

export type BaselineId = 't6-cssci' | 't2-master' | 't3-bachelor';
export type Severity = 'P0' | 'P1' | 'P2';
export type Persona = 'author' | 'reviewer';

/** A figure shown as received: a number or a text; null for anything else. */
export type ShownFigure = number | string | null;

export interface DeviceIdentity {
  id: string;
}

/** One row of the review list as `toReviewList` decodes it: every field present. */
export interface ReviewSummary {
  id: string;
  /** Empty when the service gave none. */
  title: string;
  status: string;
  /** Null when the service gave no number. */
  score: number | null;
  bandLabel: string;
  createdAt: string;
  /** Shown as received when a number or a text (a text is not grouped); null otherwise. */
  words: ShownFigure;
  baselineId: string;
  skillId: string;
  skillVersion: string;
  /** Null when the service gave no number. */
  issueCount: number | null;
  /** 0 when the service gave no number. */
  p0Count: number;
  /** Null for a persona the client does not know. */
  persona: Persona | null;
  engine: string;
}

/** The review list as `listReviews` decodes it: the rows that are records, newest first. */
export interface ReviewList {
  items: ReviewSummary[];
  /** The number of the user's reviews; absent when the service gave no number. */
  total?: number;
}

/** A dimension of a review as `toReviewRecord` decodes it: every field present. */
export interface ReviewDimension {
  name: string;
  /** Out of 20; null when the service gave no number. */
  score: number | null;
  /** A fraction of 1; 0 when the service gave no number. */
  weight: number;
  comment: string;
}

export type ReportKind = 'assess' | 'polish' | 'refcheck';

/** The corpus evidence of an issue. */
export interface IssueCorpus {
  /** Opinions in the corpus that raised the same concern; null when the service gave no number. */
  count: number | null;
  /** A percentage followed by "%", as received. */
  coverage: string;
  consensus: string;
}

/** One issue of a review as `toReviewRecord` decodes it: every field present, texts as texts. */
export interface ReviewIssue {
  id: string;
  /** "P0", "P1", "P2", or another text as received (ranked after them); empty when absent. */
  severity: string;
  title: string;
  /** Empty for a report kind the client does not know. */
  report: ReportKind | '';
  dimension: string;
  concern: string;
  consensus: string;
  /** Null when the issue carries no corpus evidence. */
  corpus: IssueCorpus | null;
  evidence: { clause: string };
  location: {
    chapter: string;
    /** The paragraph as a number, else 0: what the issues are ordered by. */
    paragraph: number;
    /** The paragraph as received when it is a number other than 0 or a non-empty text; else empty. */
    paragraphText: string;
    /** True when the paragraph came as a JSON number, 0 included. */
    paragraphIsNumber: boolean;
    quote: string;
  };
  suggestion: { advice: string; acceptance: string; rewrite: string };
}

export interface ScoreBands {
  excellent: number;
  pass: number;
  near: number;
  gap: number;
}

/** The provenance of a review as `toReviewRecord` decodes it: every field present. */
export interface ReviewMeta {
  engine: string;
  modelName: string;
  model: string;
  llmError: string;
  /** Set by any value but false, 0, null, an empty text or none. */
  truncated: boolean;
  /** 0 when the service gave no number. */
  totalParagraphs: number;
  /** 0 when the service gave no number. */
  sentParagraphs: number;
  /** The review's own bounds; null unless all four read as finite numbers. */
  scoreBands: ScoreBands | null;
  verdict: string;
  calibration: string;
  matrix: { concern: string; consensus: string }[];
  /** Baseline id "@" version, as received. */
  baseline: string;
  /** Rubric id "@" version, as received. */
  skill: string;
  /** Null for a persona the client does not know. */
  persona: Persona | null;
}

/** A finished review as `getReview` builds it: every field present. */
export interface ReviewRecord {
  id: string;
  status: string;
  title: string;
  /** As received when a number or a text (shown so); 0 when missing, null or anything else. */
  score: number | string;
  band: string;
  bandLabel: string;
  dimensions: ReviewDimension[];
  issues: ReviewIssue[];
  createdAt: string;
  meta: ReviewMeta;
}

/** One answer of the status poll as `getTaskStatus` decodes it; a field the answer lacks is absent. */
export interface ReviewTaskStatus {
  status: string;
  /** Milliseconds of waiting left, while queued. */
  etaMs?: number;
  /** Percentage done; only a JSON number counts. */
  progress?: number;
  phaseLabel?: string;
  /** Place in the queue, 1 for the next. */
  queuePosition?: number;
  /** Present once the review carries its result. */
  result?: {
    /** As received when it is a number or a text. */
    score?: number | string;
    /** The length of the result's `issues` list; 0 without one. */
    issueCount: number;
  };
  error?: { message: string };
}

/**
 * The corpus statistics as `getCorpusStats` decodes them: each figure as received when a number or a
 * text (a text is shown unchanged, not grouped), null otherwise.
 */
export interface CorpusStats {
  skills: ShownFigure;
  perSkillConcerns: ShownFigure;
  papers: ShownFigure;
  opinions: ShownFigure;
  units: ShownFigure;
  concerns: ShownFigure;
  /** Empty when the service gave none. */
  generatedAt: string;
  bySkill: { id: string; label: string; papers: ShownFigure }[];
}

export interface NormsOption {
  id: string;
  name: string;
  desc: string;
}

/** The norms catalog as `getNormsCatalog` decodes it: absent lists empty, options with texts. */
export interface NormsCatalog {
  packs: NormsOption[];
  styles: NormsOption[];
  /** The default reference style's id; empty when the service named none. */
  refStyle: string;
}

/** A norms finding as the service sends it. */
export interface WireNormsFinding {
  ruleId: string;
  severity: Severity;
  title: string;
  location: { paragraph?: number; chapter?: string };
  basis: string;
  evidence?: string;
  advice: string;
}

/** A norms finding as `checkNorms` decodes it: every field present, texts as texts. */
export interface NormsFinding {
  ruleId: string;
  /** "P0", "P1", "P2", or another text as received. */
  severity: string;
  title: string;
  /** `paragraph` is 0 for a finding on the whole manuscript. */
  location: { paragraph: number; chapter: string };
  basis: string;
  evidence: string;
  advice: string;
}

/** A norms check as `checkNorms` decodes it: each count 0 when the service gave no number. */
export interface NormsCheckResult {
  summary: { total: number; rules: number; passed: number; p0: number; p1: number; p2: number };
  findings: NormsFinding[];
  /** Null when the service gave no number. */
  elapsedMs: number | null;
  /** Null when the service named none. */
  ruleSetVersion: string | null;
}

export interface NormsCheckOptions {
  packId?: string;
  refStyle?: string;
  baseline?: string;
}

/** A submission's answer as `submitReview` decodes it. */
export interface SubmitReviewResult {
  /** The review id, which is also the task id. */
  id: string;
  /** The first estimate of the wait; 0 when the service gave no number. */
  etaMs: number;
}

export interface DeleteResult {
  reviews: number;
  files: number;
  pdfs: number;
}

export interface ReportPdf {
  blob: Blob;
  filename: string;
}

/** What a re-review carries from the report page into the new-review page. */
export interface ReviewPreset {
  disc: string;
  target: string;
  language: 'zh' | 'en';
  norm: string;
  fileName: string;
  skillId?: string;
}

/** The one running review as the root tracks it. */
export interface ReviewTask {
  remoteId: string;
  title: string;
  pct: number;
  phase: string;
  remain: string;
}

export interface WireParagraph {
  i: number;
  chapter: string;
  text: string;
}

/** The submission body; key order matters on the wire. */
export interface ReviewRequest {
  docId: string;
  title: string;
  config: {
    discipline: string;
    baseline: string;
    reportFormat: string;
    language: string;
    target: string;
    options: { mode: 'referee' | 'redteam'; persona: Persona };
    skillId?: string;
  };
  assets: { id: string; version: string }[];
  paragraphs: WireParagraph[];
  stats: { words: number; chapters: number; references: number };
}

// ---- theory map --------------------------------------------------------------------------------

export interface FigureRef {
  name: string;
  work: string;
}

export interface TheoryEntry {
  name: string;
  en: string;
  core: string[];
  branch: string;
  figures: FigureRef[];
  method: string;
  era: string;
  critique: string;
  frontier: string;
}

export interface Discipline {
  id: string;
  group: string;
  count: ShownFigure;
  /** The branches' names; only their number is shown. */
  branches: string[];
  theories: TheoryEntry[];
}

export interface TheoryMapStats {
  disciplines: ShownFigure;
  theories: ShownFigure;
  files: ShownFigure;
}

export interface TheoryMap {
  disciplines: Discipline[];
  stats: TheoryMapStats;
  caveat: string;
}

// ---- asset service -----------------------------------------------------------------------------

export interface AssetServiceConfig {
  baseUrl: string;
  channel: string;
  token: string;
}

export interface AssetItem {
  kind: string;
  id: string;
  name: string;
  version: string;
  notes: string;
}

export interface AssetManifest {
  items: AssetItem[];
  at: string;
  digest: string;
  policy: string;
}

export interface ClientRelease {
  latest?: string;
  notes?: string;
  url?: string;
}

export interface HealthResult {
  ok: boolean;
  ms: number;
  mode?: string;
  model?: string | null;
  error?: string;
}
