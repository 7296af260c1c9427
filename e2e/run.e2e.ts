/**
 * A review run in Chromium against the stand-in: from the start button through the queue and the
 * poll to the opened report, and every way a run can end badly.
 */
import { beforeAll, describe, expect, it } from 'vitest';
import {
  ROAD_DOCX,
  hasCorpus,
  openNewReview,
  parsedAndChecked,
  pickFile,
  pollsOf,
  shot,
  toast,
} from './fixtures/run/road';
import { standin, type LoggedRequest } from './harness';
import { browser, page, useBrowser } from './session';

useBrowser({ reducedMotion: 'reduce' });
beforeAll(async () => {
  // Desktop notifications are recorded instead of shown; permission counts as granted.
  await page.addInitScript(() => {
    const shown: string[] = [];
    (window as unknown as { shownNotifications: string[] }).shownNotifications = shown;
    class RecordedNotification {
      static permission = 'granted';
      static requestPermission = async () => 'granted';
      constructor(title: string, options?: { body?: string }) {
        shown.push(`${title} / ${options?.body ?? ''}`);
      }
    }
    Object.defineProperty(window, 'Notification', { value: RecordedNotification, configurable: true });
  });
});

const NO_REPORT = '｜本次未生成报告，请稍后重新上传';
const startButton = () => page.locator('.sum-card .btn-primary');
const crumb = () => page.locator('.crumb').innerText();

/** Opens the new-review page, reads the corpus manuscript and starts it with the given persona and level. */
async function startRoad(persona = '我要审别人的稿子', level = '硕士'): Promise<void> {
  await openNewReview(page);
  await pickFile(page, ROAD_DOCX);
  await parsedAndChecked(page);
  await page.getByRole('button', { name: new RegExp(persona) }).click();
  await page.locator('.opt', { hasText: level }).first().click();
  await startButton().click();
}

async function submission(): Promise<LoggedRequest> {
  const posts = (await standin.requests()).filter((r) => r.method === 'POST' && r.path === '/v1/reviews');
  expect(posts).toHaveLength(1);
  return posts[0];
}

async function reviewId(): Promise<string> {
  const poll = await standin.waitForRequest((log) =>
    log.find((r) => r.method === 'GET' && /^\/v1\/reviews\/rv/.test(r.path)),
  );
  return poll.path.slice('/v1/reviews/'.length);
}

const scriptErrors = () =>
  browser.errors.filter((e) => !e.startsWith('Failed to load resource') && !e.startsWith('[review] remote failed:'));

describe.skipIf(!hasCorpus)('a review run', () => {
  it('goes from the start button through the queue to the report of the new review', async () => {
    await standin.config({ queuedMs: 1200, runningMs: 1500 });
    // The first poll answers slowly: the next one still waits its 350 ms after that answer.
    await standin.next({ route: 'GET /v1/reviews/:id', delayMs: 700 });
    await openNewReview(page);
    await pickFile(page, ROAD_DOCX);
    await parsedAndChecked(page);
    await page.getByRole('button', { name: /我要审别人的稿子/ }).click();
    await page.locator('.opt', { hasText: '硕士' }).click();
    // Two presses within one task, before the page can re-render: one submission only.
    await startButton().evaluate((button: HTMLButtonElement) => {
      button.click();
      button.click();
    });

    expect(await toast(page, /^已提交，正在排队$/)).toBe('已提交，正在排队');
    expect(await crumb()).toBe('工作台');
    await page.locator('.task-card').waitFor();
    await page.locator('.top .iconbtn .dot').waitFor();
    await shot(page, 'run-workbench-task');

    const done = await toast(page, /^评审完成：/);
    expect(done).toMatch(/^评审完成：\d+ 分 · \d+ 条意见$/);
    await page.locator('.crumb', { hasText: '评审报告' }).waitFor();
    expect(await page.locator('.top .iconbtn .dot').count()).toBe(0);
    const notes = await page.evaluate(() => (window as unknown as { shownNotifications: string[] }).shownNotifications);
    expect(notes).toEqual([
      expect.stringMatching(/^LexiWarden 已提交评审 \/ .+ · 完成后通知你$/),
      expect.stringMatching(/^LexiWarden 评审完成 \/ .+ · \d+ 分$/),
    ]);

    const sent = await submission();
    const body = sent.body as Record<string, unknown> & {
      config: Record<string, unknown>;
      paragraphs: unknown[];
      stats: Record<string, number>;
      title: string;
    };
    expect(Object.keys(body)).toEqual(['docId', 'title', 'config', 'assets', 'paragraphs', 'stats']);
    expect(Object.keys(body.config)).toEqual([
      'discipline',
      'baseline',
      'reportFormat',
      'language',
      'target',
      'options',
    ]);
    expect(body.config).toEqual({
      discipline: '新闻传播学',
      baseline: 't2-master',
      reportFormat: 'GB/T 7714-2015',
      language: 'zh',
      target: '硕士',
      options: { mode: 'referee', persona: 'reviewer' },
    });
    expect(body.assets).toEqual([{ id: 't2-master', version: '1.0.0' }]);
    expect(Object.keys(body.stats)).toEqual(['words', 'chapters', 'references']);
    expect(body.docId).toBe(`${body.title}-${body.stats.words}-${body.paragraphs.length}`);
    expect(sent.headers['x-device-id']).toMatch(/^[0-9a-f]{16}$/);
    expect(sent.headers['idempotency-key']).toMatch(/^kx-[0-9a-z]+-[0-9a-z]{6}$/);

    const id = await reviewId();
    const polls = pollsOf(await standin.requests(), id);
    expect(polls.length).toBeGreaterThan(3);
    expect(polls.every((p) => p.headers['content-type'] === 'application/json')).toBe(true);
    // Paced from the end of each answer: never sooner than 350 ms after it, the slow one included.
    const gaps = polls.slice(1).map((p, k) => p.at - polls[k].at);
    expect(gaps[0]).toBeGreaterThanOrEqual(700 + 350);
    expect(Math.min(...gaps)).toBeGreaterThanOrEqual(350);
    // The report view reads the new review in full, with the identity header.
    const reads = (await standin.requests()).filter(
      (r) => r.path === `/v1/reviews/${id}` && 'x-device-id' in r.headers,
    );
    expect(reads.length).toBeGreaterThan(0);
    expect(scriptErrors()).toEqual([]);
  });

  it.each<{ name: string; arrange: () => Promise<unknown>; message: string; view: string }>([
    {
      name: 'a task the service no longer knows sends the user back to a new review',
      arrange: () => standin.next({ route: 'GET /v1/reviews/:id', status: 404, body: { message: 'gone' } }),
      message: '任务已失效（服务可能刚重启），请重新提交',
      view: '新建评审',
    },
    {
      name: 'a failed review tells its reason',
      arrange: () => standin.config({ queuedMs: 300, runningMs: 300, outcome: 'failed', message: '模型服务繁忙' }),
      message: `模型服务繁忙${NO_REPORT}`,
      view: '工作台',
    },
    {
      name: 'a canceled review without a reason',
      arrange: () => standin.config({ queuedMs: 300, runningMs: 300, outcome: 'canceled' }),
      message: `评审失败${NO_REPORT}`,
      view: '工作台',
    },
    {
      name: 'a review done without a result',
      arrange: () => standin.config({ queuedMs: 300, runningMs: 300, outcome: 'no-result' }),
      message: `评审失败${NO_REPORT}`,
      view: '工作台',
    },
    {
      name: 'an interrupted task, eleven answers in a row',
      arrange: () =>
        standin.next({
          route: 'GET /v1/reviews/:id',
          status: 410,
          body: { message: '服务重启，本次评审已中断，请重新提交' },
          times: 11,
        }),
      message: `服务重启，本次评审已中断，请重新提交${NO_REPORT}`,
      view: '工作台',
    },
    {
      name: 'a refused submission',
      arrange: () =>
        standin.next({
          route: 'POST /v1/reviews',
          status: 400,
          body: { error: 'bad_request', message: 'paragraphs 不能为空' },
        }),
      message: `paragraphs 不能为空${NO_REPORT}`,
      view: '工作台',
    },
  ])('$name', async ({ arrange, message, view }) => {
    await arrange();
    await startRoad();
    expect(await toast(page, new RegExp(`^${message.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`))).toBe(message);
    await page.locator('.crumb', { hasText: view }).waitFor();
    expect(await page.locator('.task-card').count()).toBe(0);
    expect(await page.locator('.top .iconbtn .dot').count()).toBe(0);
  });

  it('keeps the re-review criteria after a failure and drops them after a completed review', async () => {
    await standin.config({ queuedMs: 200, runningMs: 200 });
    await startRoad('我要改自己的稿子', '本科');
    await page.locator('.crumb', { hasText: '评审报告' }).waitFor();
    await page.getByRole('button', { name: '再评一次' }).click();
    await page.getByRole('heading', { name: '再评一次' }).waitFor();
    await page.getByRole('button', { name: /高级设置/ }).click();
    await shot(page, 'run-rereview');

    await standin.config({ queuedMs: 200, runningMs: 200, outcome: 'failed', message: '引擎异常' });
    await pickFile(page, ROAD_DOCX);
    await parsedAndChecked(page);
    await startButton().click();
    await toast(page, /^引擎异常｜/);
    await page.locator('.nav-item', { hasText: '新建评审' }).click();
    await page.getByRole('heading', { name: '再评一次' }).waitFor();

    await pickFile(page, ROAD_DOCX);
    await parsedAndChecked(page);
    await startButton().click();
    await page.locator('.crumb', { hasText: '评审报告' }).waitFor();
    const rereview = (await standin.requests()).filter((r) => r.method === 'POST' && r.path === '/v1/reviews').at(-1)!;
    expect(Object.keys((rereview.body as { config: object }).config).at(-1)).toBe('skillId');
    await page.locator('.nav-item', { hasText: '新建评审' }).click();
    await page.getByRole('heading', { name: '新建评审' }).waitFor();
  });
});
