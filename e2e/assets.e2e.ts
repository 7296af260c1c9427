/**
 * The review assets in Chromium against the stand-in: the silent first refresh and the pending chip,
 * the settings panel (save, connection test, token), the update banner, and the intro view's assembly.
 * Leaves screenshots of the assets and intro views in test-results/screens for looking at.
 */
import { join } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { APP_URL, SCREENS, STANDIN_URL, standin, type ScriptedAnswer } from './harness';
import { atRest, browser, page, useBrowser } from './session';

// Reduced motion, so that the view's fade-in and the cards' staggered entry end at once.
useBrowser({ reducedMotion: 'reduce' });
// Leave no token and no unused scripted answer behind for the next test or test file.
afterEach(async () => {
  await standin.config({ token: '' });
  await standin.reset();
});

/** Loads the app afresh with this local storage and these scripted answers for its first requests. */
async function open(storage: Record<string, string> = {}, answers: ScriptedAnswer[] = []) {
  await standin.reset();
  await page.goto(APP_URL);
  // The first page's own refresh must reach the stand-in before its log and answers are reset.
  await vi.waitFor(async () => expect(await assetRequests()).toHaveLength(2), { timeout: 10_000, interval: 50 });
  await page.evaluate((entries) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, storage);
  await standin.reset();
  for (const answer of answers) await standin.next(answer);
  await page.reload({ waitUntil: 'networkidle' });
}

const button = (name: string) => page.getByRole('button', { name, exact: true });
const field = (label: string) => page.locator(`label:has(.cfg-lb:text-is("${label}")) :is(input, select)`);
const card = (name: string) => page.locator('.acard', { has: page.locator(`.an:text-is("${name}")`) });
const text = (selector: string) => page.locator(selector).innerText();
const stored = (key: string) => page.evaluate((k) => localStorage.getItem(k), key);

async function toastSays(expected: string) {
  await page.waitForFunction((t) => document.querySelector('.toast.show')?.textContent === t, expected);
}

async function assetRequests() {
  return (await standin.requests()).filter((r) => /^\/v1\/(health|client\/latest|assets\/manifest)/.test(r.path));
}

const release = (body: Record<string, unknown>): ScriptedAnswer => ({
  route: 'GET /v1/client/latest',
  status: 200,
  body,
  times: 5,
});

async function openAssets() {
  await page.locator('.nav-item', { hasText: '评审资产' }).click();
  await page.locator('.acard').first().waitFor();
}

describe('asset service state', () => {
  it('counts recorded older versions from the silent first refresh, and syncs them all', async () => {
    await open({ 'lexiWarden.installed': JSON.stringify({ 't6-cssci': '1.3.0', 'norm-gbt7714': '3.0.2' }) });
    await page.locator('.upd-dot').waitFor();
    expect(await text('.upd-dot')).toBe('↑ 1 项判准未同步');
    expect(await page.locator('.toast.show').count()).toBe(0);
    const first = await assetRequests();
    expect(first.map((r) => r.path).sort()).toEqual(['/v1/assets/manifest?channel=stable', '/v1/client/latest']);
    for (const r of first) {
      expect(r.headers.accept).toBe('application/json');
      expect(r.headers.authorization).toBeUndefined();
    }

    await openAssets();
    const baseline = card('CSSCI 期刊目标基准');
    expect(await baseline.locator('.badge').innerText()).toBe('有新版');
    expect(await baseline.locator('.am').innerText()).toBe('服务端 v1.4.0 · 本机记录 v1.3.0');
    expect(await card('GB/T 7714-2015 著录规范').locator('.badge').innerText()).toBe('已同步');
    expect(await card('新闻传播学知识库').locator('.acard-foot button').innerText()).toBe('知道了');
    expect(await text('.ak:nth-child(2) .v')).toBe('1 项');

    await atRest();
    await page.screenshot({ path: join(SCREENS, 'assets-pending.png'), fullPage: true });

    await button('全部同步（1）').click();
    await toastSays('已记录 1 项服务端版本');
    expect(await baseline.locator('.badge').innerText()).toBe('已同步');
    expect(await baseline.locator('.am').innerText()).toBe('服务端 v1.4.0 · 已记录');
    expect(await page.locator('.upd-dot').count()).toBe(0);
    expect(await button('全部同步（1）').count()).toBe(0);
    expect(JSON.parse((await stored('lexiWarden.installed'))!)).toMatchObject({ 't6-cssci': '1.4.0' });
  });

  it('with nothing recorded, a check reports every item as not synced while nothing is pending', async () => {
    await open();
    await openAssets();
    await button('检查更新').click();
    await toastSays('同步完成：5 项未同步');
    expect(await page.locator('.acard .badge').allInnerTexts()).toEqual(Array(5).fill('未同步'));
    expect(await page.locator('.acard-foot button').allInnerTexts()).toEqual(Array(5).fill('知道了'));
    expect(await page.locator('.upd-dot').count()).toBe(0);
    expect(await page.locator('.btn-primary', { hasText: '全部同步' }).count()).toBe(0);
    expect(await text('.ak:nth-child(2) .v')).toBe('0 项');

    await card('新闻传播学知识库').locator('.acard-foot button').click();
    await toastSays('新闻传播学知识库 已记录为 v2026.3');
    expect(await card('新闻传播学知识库').locator('.badge').innerText()).toBe('已同步');
  });

  it('keeps the manifest shown when a check fails', async () => {
    await open();
    await openAssets();
    await standin.next({ route: 'GET /v1/assets/manifest', status: 500, body: {} });
    await button('检查更新').click();
    await toastSays('无法连接资产服务，请检查地址与网络');
    expect(await page.locator('.acard').count()).toBe(5);
    expect(await text('.ak:nth-child(3) .badge')).toBe('未连接');
    expect(await text('.ak:nth-child(3) .d')).toBe('连接失败：HTTP 500');
  });
});

describe('asset-service settings', () => {
  it('"保存并同步" stores address and channel, keeps the token out of storage and sends it', async () => {
    await open();
    await standin.config({ token: 't-123' });
    // Failed answers are not read to their end, so the page never goes network-idle here.
    await page.reload();
    await page.locator('.nav-item', { hasText: '评审资产' }).click();
    await page.locator('.ak:nth-child(3) .d', { hasText: '连接失败：HTTP 401' }).waitFor();
    expect(await page.locator('.empty').count()).toBe(1);

    await button('配置服务').click();
    expect(await page.locator('.card').filter({ hasText: '访问令牌只保存在本次打开的页面内存中' }).count()).toBe(1);
    await field('渠道').selectOption('beta');
    await field('访问令牌').fill('t-123');
    expect(await field('访问令牌').getAttribute('type')).toBe('password');
    await button('保存并同步').click();
    await toastSays('同步完成：5 项未同步');
    expect(await text('.ak:nth-child(3) .badge')).toBe('正常');

    const serverValue = (await stored('lexiWarden.server'))!;
    expect(JSON.parse(serverValue)).toEqual({ baseUrl: STANDIN_URL, channel: 'beta' });
    const everything = await page.evaluate(() => JSON.stringify({ ...localStorage }));
    expect(everything).not.toContain('t-123');
    const manifest = (await assetRequests()).filter((r) => r.path.startsWith('/v1/assets/manifest')).at(-1)!;
    expect(manifest.path).toBe('/v1/assets/manifest?channel=beta');
    expect(manifest.headers.authorization).toBe('Bearer t-123');

    // The beta manifest carries no policy.
    expect(await text('.footnote')).toBe('判准版本由服务端维护，版本号单调递增；清单指纹随任一资产内容变化而变。');
    await page.getByTitle('产品介绍').click();
    expect(await page.locator('.card', { hasText: '清单策略' }).innerText()).toContain(
      '清单策略：server-authoritative · 上次同步：2026-03-05T14:05:12+08:00',
    );
    await atRest();
    await page.screenshot({ path: join(SCREENS, 'intro.png'), fullPage: true });

    // After a restart the address and channel are back; outside the shell the token is not.
    await page.reload();
    await page.locator('.nav-item', { hasText: '评审资产' }).click();
    await button('服务设置').click();
    expect(await field('渠道').inputValue()).toBe('beta');
    expect(await field('访问令牌').inputValue()).toBe('');
  });

  it('a health check answered after 7 seconds reports not ok and stores nothing; a quick one stores', async () => {
    await open();
    await openAssets();
    await button('服务设置').click();
    await field('资产服务地址').fill(`${STANDIN_URL}/`);
    await standin.next({ route: 'GET /v1/health', delayMs: 7000 });
    await button('测试连接').click();
    await toastSays('连接失败');
    expect(await page.locator('.card span', { hasText: '连接失败：' }).innerText()).toBe(
      '连接失败：连接超时：6000 ms 内没有响应',
    );
    expect(await stored('lexiWarden.server')).toBeNull();

    await standin.next({ route: 'GET /v1/health', status: 200, body: { ok: true, mode: 'llm', model: 'standin-llm' } });
    await button('测试连接').click();
    await toastSays('连接成功，配置已保存');
    expect(await page.locator('.card span', { hasText: '连接正常' }).innerText()).toMatch(
      /^连接正常 · \d+ ms · 模型引擎 standin-llm$/,
    );
    expect(JSON.parse((await stored('lexiWarden.server'))!)).toEqual({ baseUrl: `${STANDIN_URL}/`, channel: 'stable' });
    const health = (await assetRequests()).filter((r) => r.path.includes('health'));
    expect(health.map((r) => r.path)).toEqual(['/v1/health', '/v1/health']);
    expect(await text('.ak:nth-child(3) .d')).toMatch(/^\d+ ms · 检查于 09:30:00$/);

    await atRest();
    await page.screenshot({ path: join(SCREENS, 'assets-settings.png'), fullPage: true });
  });
});

describe('update banner', () => {
  const banner = () => page.locator('.content > div', { hasText: '新版本 v' });

  it.each(['1.12.0', '1.11.9'])('shows no banner and no update card for %s', async (latest) => {
    await open({}, [release({ latest, notes: '旧版' })]);
    await openAssets();
    expect(await banner().count()).toBe(0);
    expect(await page.getByText('客户端有新版').count()).toBe(0);
  });

  it('shows a newer release until "稍后", and again after a reload', async () => {
    const url = `${STANDIN_URL}/downloads/lexiwarden-1.12.1.exe`;
    await open({}, [release({ latest: '1.12.1', notes: '修复导出', url })]);
    await banner().waitFor();
    expect(await banner().innerText()).toMatch(/新版本 v1\.12\.1 可用\s*当前 v1\.12\.0 · 修复导出/);

    const [popup] = await Promise.all([
      browser.context.waitForEvent('page'),
      banner().getByRole('button', { name: '去下载' }).click(),
    ]);
    expect(popup.url()).toBe(url);
    await popup.close();

    await banner().getByRole('button', { name: '稍后' }).click();
    expect(await banner().count()).toBe(0);
    await openAssets();
    expect(await banner().count()).toBe(0);
    // The assets view's own card does not follow the banner's dismissal.
    expect(await page.getByText('客户端有新版 v1.12.1').count()).toBe(1);

    await page.reload({ waitUntil: 'networkidle' });
    await banner().waitFor();
  });

  it('a release without an address says so on the card and offers no download in the banner', async () => {
    await open({}, [release({ latest: '1.13.0', notes: '新增批量导出' })]);
    await banner().waitFor();
    expect(await banner().getByRole('button', { name: '去下载' }).isDisabled()).toBe(true);
    await openAssets();
    await page.locator('.card', { hasText: '客户端有新版 v1.13.0' }).getByRole('button', { name: '去下载' }).click();
    await toastSays('下载地址未配置');
  });
});
