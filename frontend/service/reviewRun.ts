/**
 * Carries one review from the start button to the opened report or the told failure: builds the
 * submission, submits it, follows the task by polling and tells the user how it ended. The run lives in
 * the root, so the user may go anywhere while it polls (its React state: views/app/useReviewRun).
 */
import type { ParsedManuscript } from '../intake/manuscript';
import { baselineForLevel, getTaskStatus, submitReview } from './client';
import { ServiceError, errorText } from './errors';
import type { Persona, ReviewRequest, ReviewTask, ReviewTaskStatus } from './types';

export interface StartReviewInput {
  fileName: string;
  disc: string;
  target: string;
  doc: ParsedManuscript;
  norm: string;
  language?: 'zh' | 'en';
  skillId?: string;
  persona: Persona;
}

/** What the run needs of the root. */
export interface ReviewRunShell {
  navigate: (view: 'workbench' | 'new') => void;
  showToast: (text: string) => void;
  notify: (title: string, body: string) => void;
  openReport: (id: string) => void;
  clearPreset: () => void;
}

/** The root as one run sees it: its callbacks and the setter of the one held task. */
export interface ReviewRunRoot extends ReviewRunShell {
  setTask: (update: (held: ReviewTask | null) => ReviewTask | null) => void;
}

export const NO_REPORT_SUFFIX = '｜本次未生成报告，请稍后重新上传';
const FINAL_STATUSES = new Set(['done', 'failed', 'canceled']);
const QUEUE_PUSH_LIMIT_MS = 30 * 60 * 1000;

/** The submission body; the key order of every record is part of the protocol. */
export function buildReviewRequest(input: StartReviewInput): ReviewRequest {
  const { doc } = input;
  const baseline = baselineForLevel(input.target);
  const config: ReviewRequest['config'] = {
    discipline: input.disc,
    baseline,
    reportFormat: input.norm,
    language: input.language ?? 'zh',
    target: input.target,
    options: { mode: input.persona === 'reviewer' ? 'referee' : 'redteam', persona: input.persona },
  };
  if (input.skillId) config.skillId = input.skillId;
  return {
    docId: `${doc.title}-${doc.words}-${doc.paragraphs.length}`,
    title: input.fileName,
    config,
    assets: [{ id: baseline, version: '1.0.0' }],
    paragraphs: doc.paragraphs,
    stats: { words: doc.words, chapters: doc.chapterCount, references: doc.refCount },
  };
}

/** How long the review still takes, in the words of the task card. */
export function remainingText(answer: ReviewTaskStatus, progress: number): string {
  if (answer.status === 'queued') {
    const position = answer.queuePosition || 1;
    const seconds = Math.max(1, Math.round((answer.etaMs ?? 0) / 1000));
    return `排队第 ${position} 位 · 约 ${seconds} 秒`;
  }
  return `${Math.max(1, Math.round(((100 - progress) * 9) / 100))} 分钟`;
}

/** The held task after one poll answer; an answer without progress or phase keeps the last ones shown. */
export function applyAnswer(task: ReviewTask, answer: ReviewTaskStatus): ReviewTask {
  const pct = answer.progress ?? task.pct;
  const phase = answer.phaseLabel ?? task.phase;
  return { ...task, pct, phase, remain: remainingText(answer, pct) };
}

export interface WaitOptions {
  intervalMs?: number;
  timeoutMs?: number;
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Polls the task until it is done, failed or canceled and returns that answer. One request is in
 * flight at a time and the next starts `intervalMs` after the previous one ended. The deadline starts
 * `timeoutMs` away and only moves later: a queued answer with an estimate pushes it, to at most 30
 * minutes past that answer. "task_not_found" ends the poll at once; other failures only from the
 * eleventh in a row on.
 */
export async function waitForReview(
  id: string,
  onUpdate: (answer: ReviewTaskStatus) => void,
  { intervalMs = 350, timeoutMs = 300_000 }: WaitOptions = {},
): Promise<ReviewTaskStatus> {
  let deadline = Date.now() + timeoutMs;
  let failures = 0;
  for (;;) {
    try {
      const answer = await getTaskStatus(id);
      failures = 0;
      onUpdate(answer);
      const eta = answer.etaMs ?? 0;
      if (answer.status === 'queued' && eta !== 0) {
        const now = Date.now();
        const candidate = now + eta + timeoutMs;
        if (candidate > deadline) deadline = Math.min(candidate, now + QUEUE_PUSH_LIMIT_MS);
      }
      if (FINAL_STATUSES.has(answer.status)) return answer;
    } catch (error) {
      if (error instanceof ServiceError && error.code === 'task_not_found') throw error;
      failures += 1;
      if (failures > 10) throw error;
    }
    if (Date.now() > deadline) throw new ServiceError('评审超时，请稍后重试');
    await sleep(intervalMs);
  }
}

/**
 * One run of `startReview`. It touches the held task only while it is this run's own, so runs may
 * overlap: a replaced run goes on polling and still tells its own end.
 */
export async function runReview(input: StartReviewInput, root: ReviewRunRoot): Promise<void> {
  if (!input.doc || !Array.isArray(input.doc.paragraphs) || input.doc.paragraphs.length === 0) {
    root.showToast('解析结果缺少段落，请重新上传');
    return;
  }
  const request = buildReviewRequest(input);
  root.navigate('workbench');
  root.showToast('已提交，正在排队');
  root.notify('LexiWarden 已提交评审', `${input.fileName} · 完成后通知你`);

  let id: string | undefined;
  const ifOwn = (update: (task: ReviewTask) => ReviewTask | null) =>
    root.setTask((held) => (held && held.remoteId === id ? update(held) : held));
  try {
    id = (await submitReview(request)).id;
    const task: ReviewTask = { remoteId: id, title: input.fileName, pct: 0, phase: '排队中', remain: '计算中' };
    root.setTask(() => task);
    const final = await waitForReview(id, (answer) => ifOwn((held) => applyAnswer(held, answer)));
    if (final.status !== 'done' || !final.result) {
      throw new ServiceError(final.error?.message || '评审失败');
    }
    const { score, issueCount } = final.result;
    ifOwn(() => null);
    root.clearPreset();
    root.openReport(id);
    const shownScore = score ?? '—';
    root.showToast(`评审完成：${shownScore} 分 · ${issueCount} 条意见`);
    root.notify('LexiWarden 评审完成', `${input.fileName} · ${shownScore} 分`);
  } catch (error) {
    console.error('[review] remote failed:', error);
    if (id !== undefined) ifOwn(() => null);
    if (error instanceof ServiceError && error.code === 'task_not_found') {
      root.showToast(error.message);
      root.navigate('new');
    } else {
      root.showToast(`${errorText(error, '评审服务不可用')}${NO_REPORT_SUFFIX}`);
    }
  }
}
