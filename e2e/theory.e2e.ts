/**
 * The theory map in Chromium against the stand-in: one plain request, groups, filter, entries that
 * open and close, and a failed request. Leaves a screenshot in test-results/screens for looking at.
 */
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { APP_URL, SCREENS, standin, type ScriptedAnswer } from './harness';
import { atRest, page, useBrowser } from './session';

// Reduced motion, so that the screenshot catches no fade half way.
useBrowser({ reducedMotion: 'reduce' });
beforeAll(async () => {
  await page.goto(APP_URL, { waitUntil: 'networkidle' });
});

const header = () => page.locator('.page-h p').innerText();
const entryHead = (name: string) => page.locator('button[aria-expanded]', { hasText: name });
const filterBox = () => page.getByPlaceholder('筛选理论名');

/** Opens the view afresh, with an optional scripted answer for its request. */
async function openMap(answer?: ScriptedAnswer) {
  await page.locator('.nav-item', { hasText: '工作台' }).click();
  await standin.reset();
  if (answer) await standin.next(answer);
  await page.locator('.nav-item', { hasText: '理论地图' }).click();
}

describe('theory map', () => {
  it('loads with one request, groups the disciplines, filters and expands entries', async () => {
    await openMap();
    await entryHead('议程设置理论').waitFor();
    expect(await header()).toBe('4 个学科 · 12,873 个理论条目 · 整理自 356 篇综述');

    const requests = (await standin.requests()).filter((r) => r.path === '/v1/theory-map');
    expect(requests).toHaveLength(1);
    expect(requests[0].headers['x-device-id']).toBeUndefined();
    expect(requests[0].headers['content-type']).toBeUndefined();

    const left = await page.locator('.card').first().innerText();
    expect(left.split('\n').filter((l) => l.trim() !== '')).toEqual([
      '社会科学',
      '新闻传播学',
      '42',
      '社会学',
      '27',
      '人文学科',
      '中国语言文学',
      '18',
      '哲学',
      '0',
    ]);
    expect(await page.getByText(/个分支 · 展示/).innerText()).toBe('4 个分支 · 展示 5 / 42 条（按完整度排序）');

    await entryHead('议程设置理论').click();
    const open = page.locator('div:has(> button[aria-expanded="true"])');
    expect(await open.innerText()).toContain(
      '代表人物与著作　麦库姆斯《议程设置：大众媒介与舆论》、肖《查普尔希尔研究》',
    );
    expect(await open.innerText()).toContain('核心命题　第一层：议题显著性的转移\u3000第二层：属性议程的转移');
    expect(await entryHead('议程设置理论').innerText()).toContain('−');
    await atRest(open);
    await page.screenshot({ path: join(SCREENS, 'theory-map.png') });

    await filterBox().fill('  SPIRAL ');
    expect(await page.locator('button[aria-expanded]').allInnerTexts()).toEqual([
      expect.stringContaining('沉默的螺旋'),
    ]);
    await entryHead('沉默的螺旋').click();
    expect(await page.locator('div:has(> button[aria-expanded="true"])').innerText()).toContain(
      '该条目仅有概述，细节见原综述。',
    );

    await filterBox().fill(' 无此理论');
    expect(await page.getByText(/没有匹配/).innerText()).toBe('没有匹配「 无此理论」的理论条目');

    await page.locator('.card button', { hasText: '社会学' }).click();
    expect(await filterBox().inputValue()).toBe('');
    expect(await page.locator('button[aria-expanded="true"]').count()).toBe(0);
    await entryHead('结构化理论').click();
    expect(await page.locator('div:has(> button[aria-expanded="true"])').innerText()).toContain(
      '代表人物与著作　吉登斯《社会的构成》',
    );
  });

  it('shows the failure in the header', async () => {
    await openMap({ route: 'GET /v1/theory-map', status: 503, body: {} });
    await page.getByText('读取失败：HTTP 503').waitFor();
  });
});
