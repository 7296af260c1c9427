import { createHash } from 'node:crypto';
import { beforeEach, describe, expect, it } from 'vitest';
import { CLIENT_FIXTURE_URL, standin, type LoggedRequest } from './harness';
import { page, useBrowser } from './session';

type Outcome = { ok: boolean; value?: unknown; message?: string; code?: string };

const call = (name: string, ...args: unknown[]): Promise<Outcome> =>
  page.evaluate(
    ([n, a]) =>
      (window as unknown as { lw: { call: (n: string, ...a: unknown[]) => Promise<Outcome> } }).lw.call(
        n as string,
        ...(a as unknown[]),
      ),
    [name, args] as const,
  );

const paragraphs = [{ i: 0, chapter: '引言', text: '本文研究数字新闻的生产过程。' }];
const request = {
  docId: '样稿-12-1',
  title: '样稿',
  config: {
    discipline: '新闻传播学',
    baseline: 't6-cssci',
    reportFormat: 'GB/T 7714-2015',
    language: 'zh',
    target: 'CSSCI',
    options: { mode: 'redteam', persona: 'author' },
  },
  assets: [{ id: 't6-cssci', version: '1.0.0' }],
  paragraphs,
  stats: { words: 12, chapters: 1, references: 0 },
};

async function requestsTo(path: string): Promise<LoggedRequest[]> {
  return (await standin.requests()).filter((r) => r.path === path);
}

useBrowser();
beforeEach(async () => {
  await page.goto(CLIENT_FIXTURE_URL);
  await page.evaluate(() => localStorage.clear());
});

describe('service client against the stand-in', () => {
  it('sends each operation with the headers it needs and no more', async () => {
    const submitted = await call('submitReview', request);
    expect(submitted.ok).toBe(true);
    const id = (submitted.value as { id: string }).id;
    await standin.next({
      route: 'GET /v1/norms/catalog',
      status: 200,
      body: { packs: [], styles: [], refStyle: 'gb' },
    });
    await standin.next({ route: 'POST /v1/norms/check', status: 200, body: { findings: [] } });
    const results = [
      await call('listReviews', 80),
      await call('getReview', id),
      await call('getTaskStatus', id),
      await call('getCorpusStats'),
      await call('getNormsCatalog'),
      await call('checkNorms', '样稿', paragraphs, { packId: 'p', baseline: 't6-cssci' }),
      await call('deleteMyReviews'),
    ];
    expect(results.map((r) => r.ok)).toEqual(results.map(() => true));

    const log = await standin.requests();
    const device = log.find((r) => r.path === '/v1/reviews')!.headers['x-device-id'];
    expect(device).toMatch(/^[0-9a-f]{16}$/);
    const headersOf = (method: string, path: string) =>
      log.find((r) => r.method === method && r.path === path)!.headers;

    const identity = [
      ['POST', '/v1/reviews'],
      ['GET', '/v1/reviews?limit=80'],
      ['GET', `/v1/reviews/${id}`],
      ['POST', '/v1/norms/check'],
      ['DELETE', '/v1/reviews/mine'],
    ];
    for (const [method, path] of identity) expect(headersOf(method, path)['x-device-id'], path).toBe(device);

    const post = headersOf('POST', '/v1/reviews');
    expect(post['idempotency-key']).toMatch(/^kx-[0-9a-z]+-[0-9a-z]{6}$/);
    expect(post['content-type']).toBe('application/json');

    const polls = log.filter((r) => r.path === `/v1/reviews/${id}`);
    expect(polls).toHaveLength(2);
    const poll = polls.find((r) => r.headers['x-device-id'] === undefined)!;
    expect(poll.headers['content-type']).toBe('application/json');

    for (const path of ['/v1/stats/corpus', '/v1/norms/catalog']) {
      const headers = headersOf('GET', path);
      expect(headers['x-device-id'], path).toBeUndefined();
      expect(headers['content-type'], path).toBeUndefined();
    }
    const check = log.find((r) => r.path === '/v1/norms/check')!;
    expect(Object.keys(check.body as object)).toEqual(['title', 'paragraphs', 'packId', 'baseline']);
  });

  it('downloads the PDF report under the name the service gives, else the fallback name', async () => {
    await standin.config({ queuedMs: 0, runningMs: 0 });
    const { value } = await call('submitReview', request);
    const id = (value as { id: string }).id;
    await standin.next({
      route: 'GET /v1/reviews/:id/report.pdf',
      status: 200,
      body: '%PDF-1.4\n',
      contentType: 'application/pdf',
    });
    const fallback = await call('downloadReportPdf', id);
    expect(fallback.value).toMatchObject({ filename: `lexiWarden-report-${id.slice(0, 8)}.pdf` });
    const named = await call('downloadReportPdf', id);
    expect(named.value).toMatchObject({ filename: '评审报告_样稿.pdf', type: 'application/pdf' });
    expect((named.value as { size: number }).size).toBeGreaterThan(300);
  });

  it('carries one device id on concurrent requests and keeps the fallback across a reload', async () => {
    await Promise.all([call('listReviews', 80), call('listReviews', 200)]);
    const stored = await page.evaluate(() => localStorage.getItem('lexiWarden.deviceFallback'));
    expect(stored).toMatch(/^local-\d+-[0-9a-z]+$/);
    const ids = new Set((await standin.requests()).map((r) => r.headers['x-device-id']));
    expect(ids.size).toBe(1);
    await page.reload();
    await call('listReviews', 50);
    const after = new Set((await standin.requests()).map((r) => r.headers['x-device-id']));
    expect(after).toEqual(ids);
    const expected = createHash('sha256').update(`lexiwarden:${stored}`).digest('hex').slice(0, 16);
    expect([...ids]).toEqual([expected]);
  });

  it('uses the machine identifier that the host bridge answers', async () => {
    await page.addInitScript(() => {
      (window as unknown as { inkwhirlBridge: unknown }).inkwhirlBridge = {
        invoke: (command: string) =>
          command === 'machine_id' ? Promise.resolve('1b2c-guid') : Promise.reject(new Error('no')),
      };
    });
    await page.goto(CLIENT_FIXTURE_URL);
    await call('listReviews', 80);
    const [req] = await requestsTo('/v1/reviews?limit=80');
    expect(req.headers['x-device-id']).toBe(
      createHash('sha256').update('lexiwarden:1b2c-guid').digest('hex').slice(0, 16),
    );
    expect(await page.evaluate(() => localStorage.getItem('lexiWarden.deviceFallback'))).toBeNull();
  });
});

describe('failure answers', () => {
  const json = (body: unknown) => ({ body, contentType: 'application/json' });
  it.each([
    [
      'listReviews',
      [80],
      'GET /v1/reviews',
      { status: 500, ...json({ message: '列表暂不可用' }) },
      '列表暂不可用',
      undefined,
    ],
    [
      'listReviews',
      [80],
      'GET /v1/reviews',
      { status: 502, body: '<html>bad gateway</html>', contentType: 'text/html' },
      'HTTP 502',
      undefined,
    ],
    [
      'getReview',
      ['x1'],
      'GET /v1/reviews/:id',
      { status: 403, ...json({ message: '', error: 'forbidden' }) },
      'HTTP 403',
      undefined,
    ],
    [
      'submitReview',
      [request],
      'POST /v1/reviews',
      { status: 402, ...json({ error: 'quota_exceeded' }) },
      'HTTP 402',
      'quota_exceeded',
    ],
    ['submitReview', [request], 'POST /v1/reviews', { status: 402 }, 'HTTP 402', 'http_402'],
    [
      'downloadReportPdf',
      ['x1'],
      'GET /v1/reviews/:id/report.pdf',
      { status: 503, ...json({ error: 'pdf_unavailable', message: '无法生成' }) },
      '无法生成',
      'pdf_unavailable',
    ],
    [
      'getCorpusStats',
      [],
      'GET /v1/stats/corpus',
      { status: 500, ...json({ message: 'ignored' }) },
      'HTTP 500',
      undefined,
    ],
    [
      'getNormsCatalog',
      [],
      'GET /v1/norms/catalog',
      { status: 404, ...json({ message: 'ignored' }) },
      'HTTP 404',
      undefined,
    ],
    [
      'checkNorms',
      ['t', paragraphs],
      'POST /v1/norms/check',
      { status: 422, ...json({ message: '段落过多', error: 'too_many' }) },
      '段落过多',
      'too_many',
    ],
    [
      'getTaskStatus',
      ['x1'],
      'GET /v1/reviews/:id',
      { status: 404, ...json({ message: 'ignored' }) },
      '任务已失效（服务可能刚重启），请重新提交',
      'task_not_found',
    ],
    [
      'getTaskStatus',
      ['x1'],
      'GET /v1/reviews/:id',
      { status: 410 },
      '服务重启，本次评审已中断，请重新提交',
      'task_interrupted',
    ],
    [
      'getTaskStatus',
      ['x1'],
      'GET /v1/reviews/:id',
      { status: 410, ...json({ message: '服务已升级' }) },
      '服务已升级',
      'task_interrupted',
    ],
    [
      'getTaskStatus',
      ['x1'],
      'GET /v1/reviews/:id',
      { status: 503, ...json({ message: 'ignored', error: 'x' }) },
      'HTTP 503',
      undefined,
    ],
    [
      'deleteMyReviews',
      [],
      'DELETE /v1/reviews/mine',
      { status: 500, body: 'oops', contentType: 'text/plain' },
      'HTTP 500',
      'http_500',
    ],
  ])('%s answered %s %j fails with %j / %j', async (name, args, route, answer, message, code) => {
    await standin.next({ route, ...answer });
    const outcome = await call(name, ...args);
    expect(outcome).toMatchObject({ ok: false, message });
    expect(outcome.code).toBe(code);
  });

  it.each([
    // The empty record a body that is not JSON counts as, decoded: a list without rows or total.
    [
      'listReviews',
      [80],
      'GET /v1/reviews',
      { status: 200, body: 'not json', contentType: 'text/plain' },
      { items: [] },
    ],
    ['deleteMyReviews', [], 'DELETE /v1/reviews/mine', { status: 200, body: {} }, { reviews: 0, files: 0, pdfs: 0 }],
  ])('%s answered with %j gives %j', async (name, args, route, answer, value) => {
    await standin.next({ route, ...answer });
    expect(await call(name, ...args)).toEqual({ ok: true, value });
  });

  it('fails a success body that must be JSON and is not, without a code', async () => {
    await standin.next({ route: 'GET /v1/stats/corpus', status: 200, body: '<html>', contentType: 'text/html' });
    const outcome = await call('getCorpusStats');
    expect(outcome.ok).toBe(false);
    expect(outcome.message).toMatch(/JSON/);
    expect(outcome.code).toBeUndefined();
  });
});
