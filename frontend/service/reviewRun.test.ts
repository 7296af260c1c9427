import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ParsedManuscript } from '../intake/manuscript';
import { getTaskStatus, submitReview } from './client';
import { ServiceError } from './errors';
import {
  buildReviewRequest,
  remainingText,
  runReview,
  waitForReview,
  type ReviewRunRoot,
  type StartReviewInput,
} from './reviewRun';
import type { ReviewTask, ReviewTaskStatus } from './types';

vi.mock('./client', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./client')>()),
  submitReview: vi.fn(),
  getTaskStatus: vi.fn(),
}));

const doc = (over: Partial<ParsedManuscript> = {}): ParsedManuscript => ({
  fileName: 'draft.docx',
  title: '论文',
  words: 12000,
  chapterCount: 5,
  sectionCount: 12,
  refCount: 31,
  paragraphs: Array.from({ length: 300 }, (_, i) => ({ i, chapter: '引言', text: `第 ${i} 段。` })),
  warnings: [],
  parsedMs: 40,
  ...over,
});

const input = (over: Partial<StartReviewInput> = {}): StartReviewInput => ({
  fileName: '论文',
  disc: '新闻传播学',
  target: 'CSSCI',
  doc: doc(),
  norm: 'GB/T 7714-2015',
  language: 'zh',
  persona: 'author',
  ...over,
});

const running = (progress: number): ReviewTaskStatus => ({ status: 'running', progress, phaseLabel: '逐章评审' });
const done = (score = 82, issues = 17): ReviewTaskStatus => ({
  status: 'done',
  progress: 100,
  result: { score, issueCount: issues },
});
const http503 = () => new ServiceError('HTTP 503');
const notFound = () => new ServiceError('任务已失效（服务可能刚重启），请重新提交', 'task_not_found');

type Step = ReviewTaskStatus | ServiceError;

/** Scripts the poll answers per review id; the last step of a script repeats. Returns the call times. */
function scriptPolls(scripts: Record<string, Step[]>, latencyMs = 0): Record<string, number[]> {
  const calls: Record<string, number[]> = {};
  vi.mocked(getTaskStatus).mockImplementation(async (id: string) => {
    const times = (calls[id] ??= []);
    const steps = scripts[id];
    const step = steps[Math.min(times.length, steps.length - 1)];
    times.push(Date.now());
    if (latencyMs) await new Promise((resolve) => setTimeout(resolve, latencyMs));
    if (step instanceof Error) throw step;
    return step;
  });
  return calls;
}

type Outcome<T> = { ok: true; value: T } | { ok: false; error: unknown };

/** Advances the fake clock in steps of `stepMs` until the promise settles (at most three hours). */
async function settle<T>(promise: Promise<T>, stepMs = 60_000): Promise<Outcome<T> | undefined> {
  let outcome = undefined as Outcome<T> | undefined;
  promise.then(
    (value) => (outcome = { ok: true, value }),
    (error: unknown) => (outcome = { ok: false, error }),
  );
  for (let spent = 0; outcome === undefined && spent < 3 * 60 * 60 * 1000; spent += stepMs) {
    await vi.advanceTimersByTimeAsync(stepMs);
  }
  return outcome;
}

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.mocked(getTaskStatus).mockReset();
  vi.mocked(submitReview).mockReset();
});

describe('the submission body', () => {
  it('keeps every key in protocol order and derives docId, assets and stats from the manuscript', () => {
    const given = input();
    const { paragraphs, ...rest } = buildReviewRequest(given);
    expect(paragraphs).toBe(given.doc.paragraphs);
    expect(JSON.stringify(rest)).toBe(
      JSON.stringify({
        docId: '论文-12000-300',
        title: '论文',
        config: {
          discipline: '新闻传播学',
          baseline: 't6-cssci',
          reportFormat: 'GB/T 7714-2015',
          language: 'zh',
          target: 'CSSCI',
          options: { mode: 'redteam', persona: 'author' },
        },
        assets: [{ id: 't6-cssci', version: '1.0.0' }],
        stats: { words: 12000, chapters: 5, references: 31 },
      }),
    );
    expect(Object.keys(buildReviewRequest(given))).toEqual([
      'docId',
      'title',
      'config',
      'assets',
      'paragraphs',
      'stats',
    ]);
  });

  it.each([
    ['硕士', 't2-master'],
    ['本科', 't3-bachelor'],
    ['SCI', 't6-cssci'],
    ['顶会', 't6-cssci'],
  ])('target %s runs against baseline %s in config and assets', (target, baseline) => {
    const body = buildReviewRequest(input({ target }));
    expect(body.config.baseline).toBe(baseline);
    expect(body.assets).toEqual([{ id: baseline, version: '1.0.0' }]);
  });

  it.each([
    ['reviewer', { mode: 'referee', persona: 'reviewer' }],
    ['author', { mode: 'redteam', persona: 'author' }],
  ] as const)('persona %s sends options %j', (persona, options) => {
    expect(buildReviewRequest(input({ persona })).config.options).toEqual(options);
  });

  it.each([
    [undefined, ['discipline', 'baseline', 'reportFormat', 'language', 'target', 'options']],
    ['', ['discipline', 'baseline', 'reportFormat', 'language', 'target', 'options']],
    ['journalism', ['discipline', 'baseline', 'reportFormat', 'language', 'target', 'options', 'skillId']],
  ])('rubric id %j gives config keys %j', (skillId, keys) => {
    expect(Object.keys(buildReviewRequest(input({ skillId })).config)).toEqual(keys);
  });

  it('sends "zh" when the language is missing', () => {
    expect(buildReviewRequest(input({ language: undefined })).config.language).toBe('zh');
  });
});

describe('remaining-time text', () => {
  it.each<[ReviewTaskStatus, string]>([
    [{ status: 'queued', queuePosition: 3, etaMs: 42_400 }, '排队第 3 位 · 约 42 秒'],
    [{ status: 'queued' }, '排队第 1 位 · 约 1 秒'],
    [{ status: 'queued', queuePosition: 0, etaMs: 1_500 }, '排队第 1 位 · 约 2 秒'],
    [{ status: 'running', progress: 0 }, '9 分钟'],
    [{ status: 'running', progress: 50 }, '5 分钟'],
    [{ status: 'running', progress: 83 }, '2 分钟'],
    [{ status: 'running', progress: 84 }, '1 分钟'],
    [{ status: 'scoring', progress: 100 }, '1 分钟'],
  ])('%j reads %s', (answer, text) => {
    expect(remainingText(answer, answer.progress ?? 0)).toBe(text);
  });
});

describe('waitForReview', () => {
  it('asks at once, then 350 ms after the end of each answer, one request at a time', async () => {
    const calls = scriptPolls({ r1: [running(10), running(60), done()] }, 100);
    const outcome = await settle(waitForReview('r1', () => undefined));
    expect(outcome).toEqual({ ok: true, value: done() });
    expect(calls.r1).toEqual([0, 450, 900]);
  });

  it('hands every answer, the final one included, to the callback', async () => {
    scriptPolls({ r1: [{ status: 'queued', etaMs: 900 }, running(40), done()] });
    const seen: string[] = [];
    await settle(waitForReview('r1', (a) => seen.push(a.status)));
    expect(seen).toEqual(['queued', 'running', 'done']);
  });

  const ten = (make: () => ServiceError) => Array.from({ length: 10 }, make);
  it.each<{ name: string; steps: Step[]; latencyMs?: number; ends: RegExp | string; polls: number; lastAt?: number }>([
    { name: 'ten failures then an answer', steps: [...ten(http503), running(5), done()], ends: 'done', polls: 12 },
    {
      name: 'the count starts again after an answer',
      steps: [...ten(http503), running(5), ...ten(http503), done()],
      ends: 'done',
      polls: 22,
    },
    {
      name: 'the eleventh failure in a row',
      steps: [...ten(http503), new ServiceError('HTTP 502'), done()],
      ends: /^HTTP 502$/,
      polls: 11,
    },
    {
      name: 'eleven interrupted answers',
      steps: [...ten(http503), new ServiceError('服务重启，本次评审已中断，请重新提交', 'task_interrupted')],
      ends: /^服务重启/,
      polls: 11,
    },
    {
      name: 'a task the service no longer knows',
      steps: [running(5), notFound(), done()],
      ends: /^任务已失效/,
      polls: 2,
    },
    {
      name: 'still running 5 minutes after the start',
      steps: [running(5)],
      ends: /^评审超时，请稍后重试$/,
      polls: 859,
      lastAt: 300_300,
    },
    {
      name: 'queued without an estimate: the deadline does not move',
      steps: [{ status: 'queued', queuePosition: 2 }],
      ends: /^评审超时/,
      polls: 859,
      lastAt: 300_300,
    },
    {
      name: 'a queued estimate pushes the deadline; a smaller one later never pulls it in',
      steps: [{ status: 'queued', etaMs: 60_000 }, { status: 'queued', etaMs: 1_000 }, running(5)],
      ends: /^评审超时/,
      polls: 1030,
      lastAt: 360_150,
    },
    {
      name: 'queued for two hours with a 40-minute estimate never times out',
      steps: [...Array.from({ length: 120 }, () => ({ status: 'queued', queuePosition: 9, etaMs: 2_400_000 })), done()],
      latencyMs: 60_000,
      ends: 'done',
      polls: 121,
    },
    {
      name: 'a failed answer ends the poll',
      steps: [running(5), { status: 'failed', error: { message: '引擎异常' } }, done()],
      ends: 'failed',
      polls: 2,
    },
  ])('$name', async ({ steps, latencyMs, ends, polls, lastAt }) => {
    const calls = scriptPolls({ r1: steps }, latencyMs);
    const outcome = await settle(waitForReview('r1', () => undefined));
    if (typeof ends === 'string') {
      expect(outcome).toMatchObject({ ok: true, value: { status: ends } });
    } else {
      expect(outcome?.ok).toBe(false);
      expect((outcome as { error: Error }).error.message).toMatch(ends);
    }
    expect(calls.r1).toHaveLength(polls);
    if (lastAt !== undefined) expect(calls.r1.at(-1)).toBe(lastAt);
  });
});

interface Recorder {
  root: ReviewRunRoot;
  events: string[];
  task: () => ReviewTask | null;
  remains: string[];
}

/** A root that records what the run does to it; `held` starts as the task of another run, if given. */
function recorder(held: ReviewTask | null = null): Recorder {
  const events: string[] = [];
  const remains: string[] = [];
  let task = held;
  return {
    events,
    remains,
    task: () => task,
    root: {
      navigate: (view) => events.push(`navigate ${view}`),
      showToast: (text) => events.push(`toast ${text}`),
      notify: (title, body) => events.push(`notify ${title} / ${body}`),
      openReport: (id) => events.push(`open ${id}`),
      clearPreset: () => events.push('clear preset'),
      setTask: (update) => {
        task = update(task);
        if (task) remains.push(task.remain);
      },
    },
  };
}

describe('runReview', () => {
  it('refuses a manuscript without paragraphs: one toast, nothing sent, no navigation', async () => {
    const r = recorder();
    await runReview(input({ doc: doc({ paragraphs: [] }) }), r.root);
    expect(r.events).toEqual(['toast 解析结果缺少段落，请重新上传']);
    expect(submitReview).not.toHaveBeenCalled();
  });

  it('follows a review from the queue to the opened report', async () => {
    vi.mocked(submitReview).mockResolvedValue({ id: 'rv1', etaMs: 3000 });
    scriptPolls({ rv1: [{ status: 'queued', queuePosition: 3, etaMs: 42_400 }, running(40), done(82, 17)] });
    const r = recorder();
    await settle(runReview(input({ fileName: '数字新闻研究' }), r.root));
    expect(submitReview).toHaveBeenCalledWith(buildReviewRequest(input({ fileName: '数字新闻研究' })));
    // The final answer reaches the task too, just before the task is dropped.
    expect(r.remains).toEqual(['计算中', '排队第 3 位 · 约 42 秒', '5 分钟', '1 分钟']);
    expect(r.task()).toBeNull();
    expect(r.events).toEqual([
      'navigate workbench',
      'toast 已提交，正在排队',
      'notify LexiWarden 已提交评审 / 数字新闻研究 · 完成后通知你',
      'clear preset',
      'open rv1',
      'toast 评审完成：82 分 · 17 条意见',
      'notify LexiWarden 评审完成 / 数字新闻研究 · 82 分',
    ]);
  });

  it.each<{ name: string; submit?: Error; polls?: Step[]; toast: string; back?: boolean }>([
    {
      name: 'failed with a message',
      polls: [running(30), { status: 'failed', error: { message: '模型调用失败' } }],
      toast: '模型调用失败｜本次未生成报告，请稍后重新上传',
    },
    {
      name: 'canceled without one',
      polls: [{ status: 'canceled' }],
      toast: '评审失败｜本次未生成报告，请稍后重新上传',
    },
    {
      name: 'done without a result',
      polls: [{ status: 'done', progress: 100 }],
      toast: '评审失败｜本次未生成报告，请稍后重新上传',
    },
    {
      name: 'still running after 5 minutes',
      polls: [running(30)],
      toast: '评审超时，请稍后重试｜本次未生成报告，请稍后重新上传',
    },
    {
      name: 'a task the service no longer knows',
      polls: [running(30), notFound()],
      toast: '任务已失效（服务可能刚重启），请重新提交',
      back: true,
    },
    {
      name: 'a refused submission',
      submit: new ServiceError('paragraphs 不能为空', 'bad_request'),
      toast: 'paragraphs 不能为空｜本次未生成报告，请稍后重新上传',
    },
    {
      name: 'a failure without any message',
      submit: new ServiceError(''),
      toast: '评审服务不可用｜本次未生成报告，请稍后重新上传',
    },
  ])('$name: the toast tells it, the task is dropped, the preset kept', async ({ submit, polls, toast, back }) => {
    if (submit) vi.mocked(submitReview).mockRejectedValue(submit);
    else vi.mocked(submitReview).mockResolvedValue({ id: 'rv1', etaMs: 3000 });
    if (polls) scriptPolls({ rv1: polls });
    const r = recorder();
    await settle(runReview(input(), r.root));
    expect(r.task()).toBeNull();
    expect(r.events.slice(3)).toEqual([`toast ${toast}`, ...(back ? ['navigate new'] : [])]);
    expect(console.error).toHaveBeenCalledWith('[review] remote failed:', expect.any(Error));
  });

  it('lets overlapping runs touch only their own task', async () => {
    vi.mocked(submitReview).mockResolvedValueOnce({ id: 'A', etaMs: 0 }).mockResolvedValueOnce({ id: 'B', etaMs: 0 });
    // Each poll takes 100 ms: A ends on its fifth answer, B on its tenth.
    scriptPolls(
      {
        A: [running(10), running(20), running(30), running(40), done(70, 3)],
        B: [running(1), ...Array(8).fill(running(2)), done(90, 1)],
      },
      100,
    );
    const r = recorder();
    const a = runReview(input({ fileName: 'A 稿' }), r.root);
    await vi.advanceTimersByTimeAsync(500);
    expect(r.task()).toMatchObject({ remoteId: 'A', pct: 10 });
    const b = runReview(input({ fileName: 'B 稿' }), r.root);
    await vi.advanceTimersByTimeAsync(200);
    expect(r.task()).toMatchObject({ remoteId: 'B', pct: 1 });
    await settle(a, 50);
    expect(r.task()).toMatchObject({ remoteId: 'B', title: 'B 稿', pct: 2 });
    expect(r.events).toContain('open A');
    await settle(b, 50);
    expect(r.task()).toBeNull();
    expect(r.events.filter((e) => e.startsWith('open'))).toEqual(['open A', 'open B']);
  });
});
