/** Shared helpers of the browser tests: Debian's Chromium through playwright-core, and the stand-in's control API. */
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import type { LoggedRequest, ScriptedAnswer, StandinSettings } from '../standin/control';

/**
 * The built app is served on APP_PORT and talks to the stand-in on STANDIN_PORT. Setting
 * LW_E2E_BASE_PORT moves all three ports (and makes the set-up build its own copy of the app
 * against that stand-in), so that several runs can share one machine.
 */
const BASE_PORT = Number(process.env.LW_E2E_BASE_PORT) || 5183;
export const ISOLATED_RUN = BASE_PORT !== 5183;
export const APP_PORT = BASE_PORT;
export const STANDIN_PORT = BASE_PORT + 1;
/** A page that exposes the service client alone (e2e/clientFixture). */
export const CLIENT_FIXTURE_PORT = BASE_PORT + 2;
export const APP_URL = `http://127.0.0.1:${APP_PORT}`;
export const STANDIN_URL = `http://127.0.0.1:${STANDIN_PORT}`;
export const CLIENT_FIXTURE_URL = `http://127.0.0.1:${CLIENT_FIXTURE_PORT}`;

const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export interface Browser {
  context: BrowserContext;
  page: Page;
  /** Page errors and console errors seen so far. */
  errors: string[];
  close(): Promise<void>;
}

export interface LaunchOptions {
  viewport?: { width: number; height: number };
  permissions?: string[];
  reducedMotion?: 'reduce' | 'no-preference';
  /** Open the app at once (default true). */
  open?: boolean;
}

/** A fresh Chromium profile with one page, opened on the built front end. */
export async function launch(options: LaunchOptions = {}): Promise<Browser> {
  const dir = await mkdtemp(join(tmpdir(), 'lw-chromium-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: options.viewport ?? { width: 1280, height: 800 },
    acceptDownloads: true,
    permissions: options.permissions,
    reducedMotion: options.reducedMotion,
    locale: 'zh-CN',
    // Local times read the same on every machine.
    timezoneId: 'UTC',
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  if (options.open !== false) await page.goto(APP_URL);
  return {
    context,
    page,
    errors,
    close: async () => {
      await context.close();
      await rm(dir, { recursive: true, force: true });
    },
  };
}

/** Where the browser tests leave their screenshots for looking at. */
export const SCREENS = join('test-results', 'screens');

async function post(path: string, body: unknown): Promise<unknown> {
  const res = await fetch(`${STANDIN_URL}${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body ?? {}),
  });
  if (!res.ok) throw new Error(`control ${path}: HTTP ${res.status}`);
  return res.json();
}

export type { LoggedRequest, ScriptedAnswer } from '../standin/control';

/** The stand-in's control endpoint. */
export const standin = {
  reset: () => post('/__control/reset', {}),
  next: (answer: ScriptedAnswer) => post('/__control/next', answer),
  seed: (reviews: unknown[], deviceId?: string) => post('/__control/seed', { reviews, deviceId }),
  config: (settings: StandinSettings) => post('/__control/config', settings),
  async requests(): Promise<LoggedRequest[]> {
    const res = await fetch(`${STANDIN_URL}/__control/requests`);
    return (await res.json()) as LoggedRequest[];
  },
};
