/** Reviews: submission, the task moving queued → running → done, the record, the list, the PDF, deletion. */
import type { ReviewOutcome } from './control';
import { reviewParagraphs, type Paragraph } from './engine';
import { deviceIdOf, isRecord, json, type Route, type StandinReply } from './http';
import { minimalPdf } from './pdf';

interface StoredReview {
  id: string;
  deviceId?: string;
  title: string;
  createdAt: string;
  submittedAt: number;
  /** Full resource fields for seeded records; computed for submitted ones. */
  seeded?: Record<string, unknown>;
  request?: Record<string, unknown>;
  outcome: ReviewOutcome;
  message?: string;
  queuedMs: number;
  runningMs: number;
  result?: Record<string, unknown>;
}

export interface ReviewStore {
  reset(): void;
  seed(records: unknown[], deviceId?: string): void;
  configure(settings: Record<string, unknown>): void;
  submit(deviceId: string, key: string | undefined, request: Record<string, unknown>): StoredReview;
  get(id: string): StoredReview | undefined;
  list(deviceId: string | undefined): StoredReview[];
  removeFor(deviceId: string): number;
}

const DEFAULT_CLOCK = { queuedMs: 900, runningMs: 1800 };

export function createReviewStore(): ReviewStore {
  let reviews = new Map<string, StoredReview>();
  let byKey = new Map<string, string>();
  let clock = { ...DEFAULT_CLOCK };
  let nextOutcome: { outcome: ReviewOutcome; message?: string } | undefined;
  let counter = 0;

  return {
    reset() {
      reviews = new Map();
      byKey = new Map();
      clock = { ...DEFAULT_CLOCK };
      nextOutcome = undefined;
    },
    seed(records, deviceId) {
      for (const record of records) {
        if (!isRecord(record) || typeof record.id !== 'string') continue;
        reviews.set(record.id, {
          id: record.id,
          deviceId,
          title: typeof record.title === 'string' ? record.title : '',
          createdAt: typeof record.createdAt === 'string' ? record.createdAt : new Date().toISOString(),
          submittedAt: 0,
          seeded: record,
          outcome: 'done',
          queuedMs: 0,
          runningMs: 0,
        });
      }
    },
    configure(settings) {
      if (typeof settings.queuedMs === 'number') clock.queuedMs = settings.queuedMs;
      if (typeof settings.runningMs === 'number') clock.runningMs = settings.runningMs;
      if (typeof settings.outcome === 'string') {
        nextOutcome = {
          outcome: settings.outcome as ReviewOutcome,
          message: typeof settings.message === 'string' ? settings.message : undefined,
        };
      }
    },
    submit(deviceId, key, request) {
      const known = key ? byKey.get(`${deviceId}:${key}`) : undefined;
      if (known && reviews.has(known)) return reviews.get(known)!;
      counter += 1;
      const id = `rv${Date.now().toString(36)}${counter.toString(36).padStart(3, '0')}`;
      const config = request.config as Record<string, unknown>;
      const options = config.options as Record<string, unknown>;
      const review: StoredReview = {
        id,
        deviceId,
        title: String(request.title ?? ''),
        createdAt: new Date().toISOString(),
        submittedAt: Date.now(),
        request,
        outcome: nextOutcome?.outcome ?? 'done',
        message: nextOutcome?.message,
        queuedMs: clock.queuedMs,
        runningMs: clock.runningMs,
        result: reviewParagraphs({
          title: String(request.title ?? ''),
          baseline: String(config.baseline),
          persona: String(options.persona),
          skillId: typeof config.skillId === 'string' ? config.skillId : undefined,
          paragraphs: request.paragraphs as Paragraph[],
        }),
      };
      nextOutcome = undefined;
      reviews.set(id, review);
      if (key) byKey.set(`${deviceId}:${key}`, id);
      return review;
    },
    get: (id) => reviews.get(id),
    list: (deviceId) =>
      [...reviews.values()]
        .filter((r) => r.deviceId === undefined || r.deviceId === deviceId)
        .sort((a, b) => b.createdAt.localeCompare(a.createdAt)),
    removeFor(deviceId) {
      let n = 0;
      for (const [id, r] of reviews) {
        if (r.deviceId === deviceId) {
          reviews.delete(id);
          n += 1;
        }
      }
      return n;
    },
  };
}

const PHASES = ['解析段落', '对照判准', '逐章评审', '汇总意见'];

/** The review resource as GET /v1/reviews/:id answers it, at the current moment of its clock. */
function resource(r: StoredReview): Record<string, unknown> {
  if (r.seeded) return r.seeded;
  const base = { id: r.id, title: r.title, createdAt: r.createdAt };
  const elapsed = Date.now() - r.submittedAt;
  if (elapsed < r.queuedMs) {
    const left = r.queuedMs - elapsed;
    return {
      ...base,
      status: 'queued',
      queuePosition: Math.max(1, Math.ceil(left / 400)),
      etaMs: left,
      progress: 0,
      phaseLabel: '排队中',
    };
  }
  if (elapsed < r.queuedMs + r.runningMs) {
    const progress = Math.min(99, Math.floor(((elapsed - r.queuedMs) / r.runningMs) * 100));
    return {
      ...base,
      status: 'running',
      progress,
      phaseLabel: PHASES[Math.min(PHASES.length - 1, Math.floor(progress / 25))],
    };
  }
  switch (r.outcome) {
    case 'failed':
      return { ...base, status: 'failed', progress: 100, error: r.message === undefined ? {} : { message: r.message } };
    case 'canceled':
      return {
        ...base,
        status: 'canceled',
        progress: 100,
        ...(r.message === undefined ? {} : { error: { message: r.message } }),
      };
    case 'no-result':
      return { ...base, status: 'done', progress: 100, phaseLabel: '完成' };
    default:
      return { ...base, status: 'done', progress: 100, phaseLabel: '完成', result: r.result };
  }
}

function summary(r: StoredReview): Record<string, unknown> {
  const res = resource(r);
  const result = isRecord(res.result) ? res.result : {};
  const meta = isRecord(result.meta) ? result.meta : {};
  const issues = Array.isArray(result.issues) ? result.issues : [];
  const request = r.request ?? {};
  const stats = isRecord(request.stats) ? request.stats : {};
  const row: Record<string, unknown> = {
    id: r.id,
    title: res.title ?? '',
    status: res.status,
    createdAt: res.createdAt,
    baselineId: typeof meta.baseline === 'string' ? meta.baseline : 't6-cssci@1.0.0',
    issueCount: issues.length,
    p0Count: issues.filter((i) => isRecord(i) && i.severity === 'P0').length,
    engine: typeof meta.engine === 'string' ? meta.engine : 'mock',
  };
  if (typeof result.score === 'number') row.score = result.score;
  if (typeof result.bandLabel === 'string') row.bandLabel = result.bandLabel;
  if (typeof stats.words === 'number') row.words = stats.words;
  if (typeof meta.skill === 'string') {
    const [skillId, skillVersion] = meta.skill.split('@');
    row.skillId = skillId;
    if (skillVersion) row.skillVersion = skillVersion;
  }
  if (meta.persona === 'reviewer' || meta.persona === 'author') row.persona = meta.persona;
  // A seeded record may carry list fields of its own (for lists that reach every branch).
  if (r.seeded && isRecord(r.seeded.summary)) Object.assign(row, r.seeded.summary);
  return row;
}

/** Checks the submission body's shape; returns the first problem in Chinese, or undefined. */
export function submissionProblem(body: unknown): string | undefined {
  if (!isRecord(body)) return '请求体必须是 JSON 对象';
  const expected = ['docId', 'title', 'config', 'assets', 'paragraphs', 'stats'];
  const keys = Object.keys(body);
  if (keys.join(',') !== expected.join(',')) return `请求体字段应依次为 ${expected.join(', ')}`;
  if (typeof body.docId !== 'string' || typeof body.title !== 'string') return 'docId 与 title 必须是文本';
  const config = body.config;
  if (!isRecord(config)) return 'config 必须是对象';
  const configKeys = Object.keys(config);
  const base = ['discipline', 'baseline', 'reportFormat', 'language', 'target', 'options'];
  if (
    configKeys.slice(0, 6).join(',') !== base.join(',') ||
    (configKeys.length === 7 && configKeys[6] !== 'skillId') ||
    configKeys.length > 7
  ) {
    return `config 字段应依次为 ${base.join(', ')}（可选 skillId）`;
  }
  const options = config.options;
  if (
    !isRecord(options) ||
    !['referee', 'redteam'].includes(String(options.mode)) ||
    !['author', 'reviewer'].includes(String(options.persona))
  ) {
    return 'config.options 需要 mode 与 persona';
  }
  if (!Array.isArray(body.assets) || body.assets.length !== 1) return 'assets 必须是一项列表';
  if (!Array.isArray(body.paragraphs) || body.paragraphs.length === 0) return 'paragraphs 不能为空';
  const bad = body.paragraphs.findIndex(
    (p) => !isRecord(p) || typeof p.i !== 'number' || typeof p.chapter !== 'string' || typeof p.text !== 'string',
  );
  if (bad >= 0) return `第 ${bad + 1} 个段落缺少 i、chapter 或 text`;
  const stats = body.stats;
  if (!isRecord(stats) || Object.keys(stats).join(',') !== 'words,chapters,references')
    return 'stats 字段应依次为 words, chapters, references';
  return undefined;
}

const CORPUS_STATS = {
  skills: 12,
  perSkillConcerns: 18,
  papers: 4286,
  opinions: 31540,
  units: 9120,
  concerns: 216,
  generatedAt: '2026-11-28T08:00:00Z',
  bySkill: [
    { id: 'journalism', label: '新闻传播学', papers: 1204 },
    { id: 'education', label: '教育学', papers: 862 },
    { id: 'sociology', label: '社会学', papers: 731 },
    { id: 'management', label: '管理学', papers: 655 },
    { id: 'economics', label: '经济学', papers: 480 },
    { id: 'law', label: '法学', papers: 354 },
  ],
};

function requireDevice(deviceId: string | undefined): StandinReply | undefined {
  return deviceId ? undefined : json(400, { error: 'device_required', message: '缺少 X-Device-Id' });
}

export function reviewRoutes(store: ReviewStore): Route[] {
  return [
    {
      method: 'POST',
      pattern: '/v1/reviews',
      handle(req) {
        const deviceId = deviceIdOf(req);
        const missing = requireDevice(deviceId);
        if (missing) return missing;
        const problem = submissionProblem(req.body);
        if (problem) return json(400, { error: 'bad_request', message: problem });
        const key = typeof req.headers['idempotency-key'] === 'string' ? req.headers['idempotency-key'] : undefined;
        const review = store.submit(deviceId!, key, req.body as Record<string, unknown>);
        return json(200, { id: review.id, etaMs: review.queuedMs + review.runningMs });
      },
    },
    {
      method: 'GET',
      pattern: '/v1/reviews',
      handle(req) {
        const deviceId = deviceIdOf(req);
        const missing = requireDevice(deviceId);
        if (missing) return missing;
        const limit = Math.max(1, Math.min(500, Number(req.query.get('limit') ?? 50) || 50));
        const mine = store.list(deviceId);
        return json(200, { items: mine.slice(0, limit).map(summary), total: mine.length });
      },
    },
    {
      method: 'DELETE',
      pattern: '/v1/reviews/mine',
      handle(req) {
        const deviceId = deviceIdOf(req);
        const missing = requireDevice(deviceId);
        if (missing) return missing;
        const n = store.removeFor(deviceId!);
        return json(200, { reviews: n, files: n, pdfs: n });
      },
    },
    {
      method: 'GET',
      pattern: '/v1/reviews/:id',
      handle(req) {
        const review = store.get(req.params.id);
        return review ? json(200, resource(review)) : json(404, { error: 'not_found', message: '评审不存在' });
      },
    },
    {
      method: 'GET',
      pattern: '/v1/reviews/:id/report.pdf',
      handle(req) {
        const review = store.get(req.params.id);
        if (!review) return json(404, { error: 'not_found', message: '评审不存在' });
        const res = resource(review);
        if (res.status !== 'done') return json(409, { error: 'not_ready', message: '评审尚未完成' });
        const name = `评审报告_${review.title || review.id}.pdf`;
        return {
          status: 200,
          body: minimalPdf(`LexiWarden review ${review.id}`),
          contentType: 'application/pdf',
          headers: {
            'Content-Disposition': `attachment; filename="report-${review.id}.pdf"; filename*=UTF-8''${encodeURIComponent(name)}`,
          },
        };
      },
    },
    { method: 'GET', pattern: '/v1/stats/corpus', handle: () => json(200, CORPUS_STATS) },
  ];
}
