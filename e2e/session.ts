/** The browser set-up of the browser-test files, apart from the harness, which scripts also load outside Vitest. */
import { mkdir } from 'node:fs/promises';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, vi } from 'vitest';
import { SCREENS, launch, standin, type Browser, type LaunchOptions } from './harness';

/** The test file's browser and its page; set by `useBrowser` before the file's first test. */
export let browser: Browser;
export let page: Page;

/**
 * The browser set-up every browser-test file shares: one Chromium launched before the file's tests
 * (not yet on the app) and closed after them, the screenshot folder made; before each test the
 * stand-in is reset and the error list emptied. Hooks the file adds itself run after these.
 */
export function useBrowser(options: Omit<LaunchOptions, 'open'> = {}): void {
  beforeAll(async () => {
    await mkdir(SCREENS, { recursive: true });
    browser = await launch({ ...options, open: false });
    page = browser.page;
  });
  afterAll(() => browser?.close());
  beforeEach(async () => {
    await standin.reset();
    browser.errors.length = 0;
  });
}

/**
 * Waits until a screenshot shows the page at rest: its fonts loaded, no animation or transition
 * that ends still running, and `target` laid out, at the same place and size over two frames.
 */
export async function atRest(target: Locator = page.locator('body')): Promise<void> {
  await target.waitFor();
  await vi.waitFor(
    async () => {
      const still = await target.evaluate(
        (element) =>
          new Promise<boolean>((resolve) => {
            const box = () => JSON.stringify(element.getBoundingClientRect());
            const before = box();
            requestAnimationFrame(() =>
              requestAnimationFrame(() => {
                const moving = document
                  .getAnimations()
                  .some((a) => a.playState === 'running' && a.effect?.getComputedTiming().iterations !== Infinity);
                const size = element.getBoundingClientRect();
                resolve(
                  document.fonts.status === 'loaded' &&
                    !moving &&
                    box() === before &&
                    size.width > 0 &&
                    size.height > 0,
                );
              }),
            );
          }),
      );
      if (!still) throw new Error('the page is still moving or not laid out');
    },
    { timeout: 15_000, interval: 50 },
  );
}
