/** The browser set-up of the browser-test files, apart from the harness, which scripts also load outside Vitest. */
import { mkdir } from 'node:fs/promises';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach } from 'vitest';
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
