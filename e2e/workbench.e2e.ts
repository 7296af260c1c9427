/**
 * The workbench in Chromium against the stand-in: the start screen with the service's figures, the
 * manuscripts and recent lists, a failing list, statistics of various shapes, the running task, and
 * screenshots of each state for looking at.
 */
import { beforeAll, describe, expect, it } from 'vitest';
import { docxBytes, para } from '../frontend/intake/fixtures/docxWriter';
import { NOW, archiveReviews, oneManuscript, statsBody } from './fixtures/lists';
import { openNewReview, parsedAndChecked, pickFile, shot } from './fixtures/run/road';
import { APP_URL, standin } from './harness';
import { browser, page, useBrowser } from './session';

useBrowser({ reducedMotion: 'reduce' });
beforeAll(() => page.clock.setFixedTime(NOW));

async function open(): Promise<void> {
  await page.goto(APP_URL);
  await page.getByRole('heading', { name: '工作台' }).waitFor();
}

/** Waits until loading is over: the manuscripts card no longer reads "正在读取…". */
async function loaded(): Promise<void> {
  await page.getByText('正在读取…').waitFor({ state: 'detached' });
}

/** Errors of the page's own scripts; failed requests that a test scripts are expected. */
const scriptErrors = () => browser.errors.filter((e) => !e.startsWith('Failed to load resource'));

const TASK_TITLE = '县级融媒体中心的新闻生产与基层治理';

/** Reads a small manuscript on the new-review page and starts its review. */
async function submitManuscript(): Promise<void> {
  await openNewReview(page);
  const buffer = Buffer.from(
    await docxBytes(
      [
        TASK_TITLE,
        '一、引言',
        '本文以三个县级融媒体中心为案例，考察新闻生产如何嵌入基层治理。',
        '二、研究方法',
        '研究采用参与式观察与半结构访谈。',
      ]
        .map((t) => para(t))
        .join(''),
    ),
  );
  await pickFile(page, {
    name: 'manuscript.docx',
    mimeType: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
    buffer,
  });
  await parsedAndChecked(page);
  await page.locator('.sum-card .btn-primary').click();
  await page.locator('.crumb', { hasText: '工作台' }).waitFor();
}

const text = (selector: string) => page.locator(selector).innerText();

/** Resolves once the stand-in has received a request for `path`. */
async function requested(path: string): Promise<void> {
  for (;;) {
    if ((await standin.requests()).some((r) => r.method === 'GET' && r.path === path)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function expectReportOf(id: string): Promise<void> {
  await page.locator('.crumb', { hasText: '评审报告' }).waitFor();
  await requested(`/v1/reviews/${id}`);
}

describe('workbench', () => {
  it('opens on the workbench with the service’s figures and a useful empty state', async () => {
    await open();
    await loaded();
    await page.getByText('4,286').waitFor();
    expect(await text('.crumb')).toBe('工作台');
    const body = await text('.page');
    for (const part of [
      '12 套学科判准 · 每套 18 个关注点 · CSSCI 与硕士论文两个目标基准',
      '4,286篇',
      '31,540条',
      '9,120个',
      '216个',
      '来源：各学科 CONCERN_MATRIX.md 语料统计 · 12 套学科判准 · 统计于 2026-11-28',
      '还没有评审过的稿件',
      '判准怎么来的',
      '还没有评审记录',
      '判准：按学科 × 目标匹配',
      '全部 0 篇 →',
      '其余 1 套共 354 篇',
      '判准已同步',
    ]) {
      expect(body.replace(/\n/g, '')).toContain(part);
    }
    const log = await standin.requests();
    expect(log.filter((r) => r.path === '/v1/reviews?limit=80').length).toBeGreaterThan(0);
    expect(log.some((r) => r.path === '/v1/stats/corpus')).toBe(true);
    expect(scriptErrors()).toEqual([]);
    await shot(page, 'workbench-empty');
  });

  it('lists manuscripts grouped by title and the five most recent reviews, each opening its report', async () => {
    await standin.seed(archiveReviews);
    await open();
    await loaded();

    const rows = page.locator('[data-row="manuscript"]');
    expect(await rows.count()).toBe(6);
    const first = (await rows.nth(0).innerText()).split('\n');
    expect(first).toEqual([
      '算法推荐与青年群体的新闻回避研究',
      '×3',
      '硕士论文',
      '12,800',
      '4',
      '0',
      '78',
      '今天 11:00',
      '看报告 →',
    ]);
    // The queued review has no words and no score; the untitled group joins an empty and a missing title.
    expect((await rows.nth(1).innerText()).split('\n').slice(0, 6)).toEqual([
      '正在排队的新稿',
      'CSSCI',
      '—',
      '0',
      '0',
      '—',
    ]);
    expect(await rows.nth(3).innerText()).toMatch(/^未命名稿件\n×2\n本科\n7,300\n12\n3\n66\n/);
    expect(await page.getByText('全部 6 篇 →').count()).toBe(1);
    expect(await page.getByText('判准怎么来的').count()).toBe(0);
    expect(await text('.page')).toContain('判准：硕士学位论文');

    const recent = page.locator('[data-row="recent"]');
    expect(await recent.allInnerTexts()).toEqual([
      '算法推荐与青年群体的新闻回避研究\n78',
      '正在排队的新稿\n—',
      '短视频平台的乡村叙事与地方认同\n84',
      '算法推荐与青年群体的新闻回避研究\n85',
      '短视频平台的乡村叙事与地方认同\n—',
    ]);
    expect(scriptErrors()).toEqual([]);
    await shot(page, 'workbench-data');

    await rows.nth(2).click();
    await expectReportOf('rv-b2');

    await page.locator('.nav-item', { hasText: '工作台' }).click();
    await loaded();
    await recent.nth(3).click();
    await expectReportOf('rv-a2');
  });

  it('moves through its links to the library, the history and the assets', async () => {
    await standin.seed(oneManuscript);
    await open();
    await loaded();
    // One manuscript: the method card stays.
    await page.getByText('判准怎么来的').waitFor();
    const cases: [string, string][] = [
      ['全部 1 篇 →', '我的稿件'],
      ['资产 →', '评审资产'],
      ['全部 →', '评审记录'],
      ['评审记录 →', '评审记录'],
      ['上传论文', '新建评审'],
      ['＋ 新建评审', '新建评审'],
    ];
    for (const [link, crumb] of cases) {
      await page.locator('.nav-item', { hasText: '工作台' }).click();
      await loaded();
      await page.locator('.page').getByText(link, { exact: true }).click();
      await page.locator('.crumb', { hasText: crumb }).waitFor();
    }
  });

  it('shows the error card on a failing list and keeps the rest of the page usable', async () => {
    await standin.next({ route: 'GET /v1/reviews', status: 500, body: { message: '数据库暂时不可用' } });
    await open();
    await page.getByText('读取失败：数据库暂时不可用').waitFor();
    const body = await text('.page');
    for (const part of ['还没有评审过的稿件', '判准怎么来的', '还没有评审记录', '判准：按学科 × 目标匹配'])
      expect(body).toContain(part);
    await page.getByText('4,286').waitFor();
    await shot(page, 'workbench-error');
    await page.locator('.page').getByText('上传论文').click();
    await page.locator('.crumb', { hasText: '新建评审' }).waitFor();
  });

  it('shows "—" for a list without items and statistics that fail', async () => {
    await standin.next({ route: 'GET /v1/reviews', status: 200, body: {} });
    await standin.next({ route: 'GET /v1/stats/corpus', status: 500, body: { message: 'x' } });
    await open();
    await loaded();
    const body = (await text('.page')).replace(/\n/g, '');
    for (const part of [
      '判准与报告都在服务端，客户端只负责提交与呈现。',
      '—篇真实稿件',
      '—条审稿意见',
      '—个论文×轮次单元',
      '—个关注点维度',
      '判准覆盖— 套',
      '还没有评审过的稿件',
    ]) {
      expect(body).toContain(part);
    }
    expect(body).not.toContain('读取失败');
    expect(await page.getByText('来源：各学科 CONCERN_MATRIX.md 语料统计', { exact: true }).count()).toBe(1);
    expect(await page.locator('[data-row="coverage"]').count()).toBe(0);
    expect(scriptErrors()).toEqual([]);
  });

  it.each([
    [
      'seven entries',
      [200, 100, 50, 20, 10, 6, 4],
      {},
      ['100%', '50%', '25%', '10%', '5%'],
      '其余 2 套共 10 篇',
      ' · 统计于 2025-03-01',
    ],
    ['three entries at 0 papers, no date', [0, 0, 0], { generatedAt: undefined }, ['4%', '4%', '4%'], null, null],
    [
      'statistics without bySkill or figures',
      [],
      { bySkill: undefined, papers: undefined },
      [],
      null,
      ' · 统计于 2025-03-01',
    ],
  ])('draws the coverage bars for %s', async (_case, papers, fields, widths, rest, dated) => {
    await standin.next({ route: 'GET /v1/stats/corpus', status: 200, body: statsBody(papers, fields) });
    await open();
    await page.getByText('来源：各学科 CONCERN_MATRIX.md 语料统计 · ').waitFor();
    const bars = page.locator('[data-row="coverage"] i');
    const shown = await bars.evaluateAll((els) => els.map((e) => (e as HTMLElement).style.getPropertyValue('--pct')));
    expect(shown).toEqual(widths);
    const body = await text('.page');
    if (rest) expect(body).toContain(rest);
    else expect(body).not.toContain('其余');
    if (dated) expect(body).toContain(dated);
    else expect(body).not.toContain('统计于');
    expect(scriptErrors()).toEqual([]);
  });

  it('shows a submitted review’s progress and remaining time on the task card until it is done', async () => {
    await standin.config({ queuedMs: 1500, runningMs: 4000 });
    await submitManuscript();
    const card = page.locator('.task-card');
    await card.waitFor();
    expect(await card.locator('.th').innerText()).toMatch(new RegExp(`^◔ 正在评审：${TASK_TITLE}\\s*\\d+%$`));
    // Queued: the remaining time is the queue text itself.
    await card.locator('.task-meta', { hasText: /^排队中\s*排队第 \d+ 位 · 约 \d+ 秒 · 可继续做别的事$/ }).waitFor();

    // Running: the bar, the badge and the remaining time follow the poll.
    await card.locator('.task-meta', { hasText: /剩余约 \d+ 分钟 · 可继续做别的事$/ }).waitFor();
    await card.locator('.badge.run', { hasText: /^[1-9]\d?%$/ }).waitFor();
    const { badge, bar } = await card.evaluate((el) => ({
      badge: el.querySelector('.badge')!.textContent,
      bar: (el.querySelector('.task-bar i') as HTMLElement).style.getPropertyValue('--pct'),
    }));
    expect(bar).toBe(badge);
    await shot(page, 'workbench-task');
    await card.click();
    await page.locator('.toast.show', { hasText: /^正在评审：\S+( · \d+%)?$/ }).waitFor();

    // Done: the root opens the report; back on the workbench the card is gone and the review is listed.
    await page.locator('.crumb', { hasText: '评审报告' }).waitFor();
    await page.locator('.nav-item', { hasText: '工作台' }).click();
    await loaded();
    expect(await page.locator('.task-card').count()).toBe(0);
    expect(await page.locator('[data-row="manuscript"]').first().innerText()).toContain(TASK_TITLE);
    expect(scriptErrors()).toEqual([]);
  });

  it('drops the task card in place when the review fails', async () => {
    await standin.config({ queuedMs: 300, runningMs: 1500, outcome: 'failed', message: '模型服务超时' });
    await submitManuscript();
    await page.locator('.task-card').waitFor();
    await page.locator('.toast.show', { hasText: '模型服务超时' }).waitFor();
    await page.locator('.task-card').waitFor({ state: 'detached' });
    expect(await page.locator('.crumb').innerText()).toBe('工作台');
  });
});
