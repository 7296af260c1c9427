/**
 * The settings page in Chromium against the stand-in: the deletion of all of this device's reviews
 * through the confirmation dialog, and the theme picker. Leaves screenshots of the page in two themes
 * in test-results/screens for looking at.
 */
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import type { Dialog } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { APP_URL, SCREENS, standin } from './harness';
import { atRest, page, useBrowser } from './session';
import { authorThesis, reviewerJournal } from './fixtures/records';

const FALLBACK = 'local-1700000000000-settingse2e';
const DEVICE = createHash('sha256').update(`lexiwarden:${FALLBACK}`).digest('hex').slice(0, 16);

// Reduced motion, so that no screenshot catches a fade half way.
useBrowser({ reducedMotion: 'reduce' });

/** Loads the app afresh on a known device with two reviews on the service. */
async function open() {
  await page.goto(APP_URL, { waitUntil: 'networkidle' });
  await page.evaluate((id) => {
    localStorage.clear();
    localStorage.setItem('lexiWarden.deviceFallback', id);
  }, FALLBACK);
  await standin.reset();
  await standin.seed([reviewerJournal, authorThesis], DEVICE);
  await page.reload({ waitUntil: 'networkidle' });
}

const nav = (label: string) => page.locator('.nav-item', { hasText: label }).click();
const section = (name: string) => page.locator('.set-nav button', { hasText: name }).click();
const deletions = async () =>
  (await standin.requests()).filter((r) => r.method === 'DELETE' && r.path === '/v1/reviews/mine');

async function toastSays(expected: string) {
  await page.waitForFunction((t) => document.querySelector('.toast.show')?.textContent === t, expected);
}

/** Answers the next confirmation dialog and returns its text. */
function answerDialog(accept: boolean): Promise<string> {
  return new Promise((resolve) => {
    page.once('dialog', (dialog: Dialog) => {
      expect(dialog.type()).toBe('confirm');
      resolve(dialog.message());
      void (accept ? dialog.accept() : dialog.dismiss());
    });
  });
}

describe('deleting all of my reviews', () => {
  it('asks first; declining sends nothing, accepting deletes and the history is empty', async () => {
    await open();
    await nav('评审记录');
    await page.getByText(String(reviewerJournal.title)).first().waitFor();

    await nav('设置');
    await section('隐私与数据');
    const declined = answerDialog(false);
    await page.getByRole('button', { name: '删除', exact: true }).click();
    expect(await declined).toContain('无法恢复');
    expect(await deletions()).toEqual([]);
    expect(await page.locator('.toast.show').count()).toBe(0);

    const accepted = answerDialog(true);
    await page.getByRole('button', { name: '删除', exact: true }).click();
    await accepted;
    await toastSays('已删除 2 份报告（含 2 个 PDF）');
    const [request] = await deletions();
    expect(request.headers['x-device-id']).toBe(DEVICE);

    await nav('评审记录');
    await page.getByText('还没有评审记录').waitFor();
  });

  it('reports a failed deletion by toast', async () => {
    await open();
    await nav('设置');
    await section('隐私与数据');
    await standin.next({ route: 'DELETE /v1/reviews/mine', status: 503, body: { message: '服务维护中' } });
    const accepted = answerDialog(true);
    await page.getByRole('button', { name: '删除', exact: true }).click();
    await accepted;
    await toastSays('服务维护中');
  });
});

describe('appearance', () => {
  it('switches the theme from its card, keeps it after a reload, and looks right in two themes', async () => {
    await open();
    await nav('设置');
    await section('外观');
    await atRest(page.locator('.theme-card').last());
    await page.screenshot({ path: join(SCREENS, 'settings-paper.png') });

    await page.locator('.theme-card', { hasText: '墨蓝' }).click();
    await toastSays('已切换到「墨蓝」主题');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('ink');
    expect(await page.locator('.theme-card.on').innerText()).toContain('墨蓝');
    await page.locator('.opt', { hasText: '紧凑' }).click();
    await toastSays('界面密度：紧凑');
    await atRest(page.locator('.toast.show'));
    await page.screenshot({ path: join(SCREENS, 'settings-ink-compact.png') });

    await page.reload({ waitUntil: 'networkidle' });
    expect(
      await page.evaluate(() => [document.documentElement.dataset.theme, document.documentElement.dataset.density]),
    ).toEqual(['ink', 'compact']);
    await nav('设置');
    await section('关于');
    expect(await page.locator('.set-row', { hasText: '版本' }).first().innerText()).toContain(
      'lexiWarden 1.12.0（UI v9）',
    );
    await page.locator('.set-block').waitFor();
    await page.screenshot({ path: join(SCREENS, 'settings-about-ink.png') });
  });
});
