/**
 * The manuscript library and the review history in Chromium against the stand-in: grouping,
 * filters and search, every status, engine and persona, the total line, refresh, failures, and
 * screenshots of both views for looking at.
 */
import { describe, expect, it } from 'vitest';
import { archiveIds, archiveReviews, resource } from './fixtures/lists';
import { shot } from './fixtures/run/road';
import { APP_URL, standin, type ScriptedAnswer } from './harness';
import { browser, page, useBrowser } from './session';

useBrowser({ reducedMotion: 'reduce' });

/** Errors of the page's own scripts; failed requests that a test scripts are expected. */
const scriptErrors = () => browser.errors.filter((e) => !e.startsWith('Failed to load resource'));

/**
 * Opens the app and moves to a list view. The workbench asks for the list first, so a scripted
 * answer (`script`) is set only once the workbench has had its own.
 */
async function openView(label: '我的稿件' | '评审记录', script?: ScriptedAnswer): Promise<void> {
  await page.goto(APP_URL);
  await page.getByRole('heading', { name: '工作台' }).waitFor();
  await page.getByText('正在读取…').waitFor({ state: 'detached' });
  if (script) await standin.next(script);
  await page.locator('.nav-item', { hasText: label }).click();
  await page.getByRole('heading', { name: label }).waitFor();
}

async function requests(path: string): Promise<number> {
  return (await standin.requests()).filter((r) => r.method === 'GET' && r.path === path).length;
}

/** Resolves once the stand-in has received a request for `path`. */
async function requested(path: string): Promise<void> {
  await standin.waitForRequest((log) => log.find((r) => r.method === 'GET' && r.path === path));
}

async function expectReportOf(id: string): Promise<void> {
  await page.locator('.crumb', { hasText: '评审报告' }).waitFor();
  await requested(`/v1/reviews/${id}`);
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

const rows = () => page.locator('.card tbody tr');
const rowTexts = async () => (await rows().allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim());
const chips = () => page.locator('.chip').allInnerTexts();
const toast = () => page.locator('.toast.show');

describe('library', () => {
  it('groups the finished reviews by manuscript with their latest and best scores', async () => {
    await standin.seed(archiveReviews);
    await openView('我的稿件');
    await page.getByText('共 4 篇稿件、8 次评审。').waitFor();
    expect(await requests('/v1/reviews?limit=200')).toBeGreaterThan(0);
    expect(await rowTexts()).toEqual([
      expect.stringMatching(
        /^算法推荐与青年群体的新闻回避研究 4 条意见 · 判准 v1\.0\.0 3 次 78 最高 85 \d{4}-\d\d-\d\d 查看$/,
      ),
      expect.stringMatching(
        /^短视频平台的乡村叙事与地方认同 9 条意见 · P0 1（最近一次） · 判准 v1\.0\.0 2 次 84 最高 84 /,
      ),
      expect.stringMatching(/^未命名稿件 12 条意见 · P0 3（最近一次） · 判准 v1\.0\.0 2 次 66 最高 71 /),
      expect.stringMatching(/^主流媒体融合转型中的编辑权力 3 条意见 · 判准 v2\.1 1 次 — 最高 — /),
    ]);
    expect(await chips()).toEqual(['全部 4', '有 P0 2', '已过 80 分 1']);
    expect(scriptErrors()).toEqual([]);
    await shot(page, 'library');
  });

  it('filters by chip and by the title search exactly as typed', async () => {
    await standin.seed(archiveReviews);
    await openView('我的稿件');
    await page.getByText('共 4 篇稿件、8 次评审。').waitFor();
    const titles = async () => (await rows().locator('td:first-child > b').allInnerTexts()).map((t) => t.trim());

    await page.locator('.chip', { hasText: '有 P0' }).click();
    expect(await page.locator('.chip.on').innerText()).toBe('有 P0 2');
    expect(await titles()).toEqual(['短视频平台的乡村叙事与地方认同', '未命名稿件']);
    await page.locator('.chip', { hasText: '已过 80 分' }).click();
    expect(await titles()).toEqual(['短视频平台的乡村叙事与地方认同']);

    await page.locator('.chip', { hasText: '全部' }).click();
    await page.getByPlaceholder('搜索稿件标题').fill('新闻');
    expect(await titles()).toEqual(['算法推荐与青年群体的新闻回避研究']);
    await page.getByPlaceholder('搜索稿件标题').fill(' 新闻');
    expect(await rowTexts()).toEqual(['当前筛选下没有稿件。']);
    // The chips keep counting every manuscript.
    expect(await chips()).toEqual(['全部 4', '有 P0 2', '已过 80 分 1']);
  });

  it('opens the report of a row and of the latest review, and explains the grouping', async () => {
    await standin.seed(archiveReviews);
    await openView('我的稿件');
    await page.getByText('为什么按稿聚合？').click();
    await toast().filter({ hasText: '按稿件聚合便于看「同一篇改了几轮」；逐次明细在评审记录页' }).waitFor();

    await rows().nth(1).click();
    await expectReportOf('rv-b2');

    await page.locator('.nav-item', { hasText: '我的稿件' }).click();
    await page.getByText('看最近一次').click();
    await expectReportOf('rv-a3');
  });

  it.each([
    ['a failing list', { status: 500, body: { message: '列表服务维护中' } }, '读取失败：列表服务维护中'],
    ['a list without items', { status: 200, body: {} }, null],
    ['only unfinished reviews', null, null],
  ])('shows its empty row for %s', async (_case, answer, error) => {
    await standin.seed([resource({ id: 'rv-q', title: '排队中', status: 'queued', hours: 1 })]);
    await openView('我的稿件', answer ? { route: 'GET /v1/reviews', ...answer } : undefined);
    await page.getByText('还没有稿件。上传第一篇论文开始评审。').waitFor();
    expect(await chips()).toEqual(['全部 0', '有 P0 0', '已过 80 分 0']);
    expect(await page.getByText(/^共 .* 篇稿件/).count()).toBe(0);
    expect(await page.getByText(/^读取失败/).count()).toBe(error ? 1 : 0);
    if (error) {
      await page.getByText(error).waitFor();
      await shot(page, 'library-error');
    }
    await page.locator('.page').getByText('＋ 新建评审').click();
    await page.locator('.crumb', { hasText: '新建评审' }).waitFor();
    expect(scriptErrors()).toEqual([]);
  });
});

describe('history', () => {
  it('lists every review with its status, rubric, score, issues, persona and engine', async () => {
    await standin.seed(archiveReviews);
    await openView('评审记录');
    await page.getByText('共 11 份报告', { exact: true }).waitFor();
    expect(await requests('/v1/reviews?limit=80')).toBeGreaterThan(0);
    const texts = await rowTexts();
    expect(texts).toHaveLength(archiveIds.length);
    const time = String.raw`\d{4}-\d\d-\d\d \d\d:\d\d`;
    const expected = [
      `算法推荐与青年群体的新闻回避研究 ${(12800).toLocaleString('zh-CN')} 字 journalism v1.0.0 78 接近达标 4 条 改 模型 看报告 →`,
      '正在排队的新稿 · queued — — 0 条 — 规则 看报告 →',
      '短视频平台的乡村叙事与地方认同 9,600 字 journalism v1.0.0 84 接近达标 9 条 · P0 1 审 规则 看报告 →',
    ];
    expected.forEach((row, k) => expect(texts[k]).toMatch(new RegExp(`^${time} ${escapeRegExp(row)}$`)));
    expect(texts[4]).toMatch(/ 短视频平台的乡村叙事与地方认同 · failed — — 0 条 — 规则 /);
    expect(texts[5]).toMatch(/^\S+ \S+ 未命名稿件 7,300 字 .* 12 条 · P0 3 — 规则 /);
    expect(texts[6]).toMatch(/ 主流媒体融合转型中的编辑权力 newsroom v2\.1 — 接近达标 3 条 — 规则 /);
    expect(texts[7]).toMatch(/ 未命名稿件 journalism v1\.0\.0 71 /);
    expect(texts[8]).toMatch(/ 已取消的旧稿 · canceled /);
    expect(scriptErrors()).toEqual([]);
    await shot(page, 'history');

    await rows().nth(2).click();
    await expectReportOf('rv-b2');
  });

  it('says how many of the total it shows, and "—" for a total the answer lacks', async () => {
    const items = [
      {
        id: 'h1',
        title: '甲',
        status: 'done',
        createdAt: '2025-03-01T02:03:00Z',
        baselineId: 't6-cssci@1',
        issueCount: 2,
        engine: 'llm',
      },
      { id: 'h2', title: '乙', status: 'running', createdAt: 'not-a-time', baselineId: 't6-cssci@1', engine: 'mock' },
    ];
    await openView('评审记录', { route: 'GET /v1/reviews', status: 200, body: { items, total: 120 } });
    await page.getByText('共 120 份报告，显示最近 2 份').waitFor();
    expect((await rowTexts())[1]).toBe('not-a-time 乙 · running — — — 条 — 规则 看报告 →');

    await standin.next({ route: 'GET /v1/reviews', status: 200, body: { items } });
    await page.getByRole('button', { name: '刷新' }).click();
    await page.getByText('共 — 份报告', { exact: true }).waitFor();
    expect(scriptErrors()).toEqual([]);
  });

  it('refreshes the list, and keeps the rows under the error card when a refresh fails', async () => {
    await standin.seed(archiveReviews.slice(0, 2));
    await openView('评审记录');
    await page.getByText('共 2 份报告', { exact: true }).waitFor();
    const before = await requests('/v1/reviews?limit=80');

    await standin.seed(archiveReviews.slice(2, 3));
    await standin.next({ route: 'GET /v1/reviews', delayMs: 400 });
    await page.getByRole('button', { name: '刷新' }).click();
    const busy = page.getByRole('button', { name: '读取中…' });
    await busy.waitFor();
    expect(await busy.isDisabled()).toBe(true);
    await page.getByText('共 3 份报告', { exact: true }).waitFor();
    expect(await requests('/v1/reviews?limit=80')).toBe(before + 1);

    await standin.next({ route: 'GET /v1/reviews', status: 503, body: { message: '服务繁忙，请稍后' } });
    await page.getByRole('button', { name: '刷新' }).click();
    await page.getByText('读取失败：服务繁忙，请稍后').waitFor();
    await toast().filter({ hasText: '服务繁忙，请稍后' }).waitFor();
    expect(await rows().count()).toBe(3);
    expect(await page.getByRole('button', { name: '刷新' }).isEnabled()).toBe(true);
    await shot(page, 'history-refresh-failed');
  });

  it.each([
    ['a failing first load shows the error and no empty state', { status: 500, body: {} }, 'HTTP 500'],
    ['an empty list shows the empty state', null, null],
    ['an answer without items shows the empty state', { status: 200, body: { total: 3 } }, null],
  ])('%s', async (_case, answer, error) => {
    await openView('评审记录', answer ? { route: 'GET /v1/reviews', ...answer } : undefined);
    await page.getByRole('button', { name: '刷新' }).waitFor();
    if (error) {
      await page.getByText(`读取失败：${error}`).waitFor();
      await toast().filter({ hasText: error }).waitFor();
    }
    expect(await page.getByText('还没有评审记录').count()).toBe(error ? 0 : 1);
    expect(await page.locator('table').count()).toBe(0);
    if (!error) await shot(page, 'history-empty');
    expect(scriptErrors()).toEqual([]);
  });
});
