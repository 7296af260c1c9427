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
  if (!res.ok) throw new Error(`control ${path}: HTTP ${res.status}: ${await res.text()}`);
  return res.json();
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** One read of the stand-in's request log; throws with what came when it is not a whole list. */
async function readRequestLog(): Promise<LoggedRequest[]> {
  const res = await fetch(`${STANDIN_URL}/__control/requests`);
  const text = await res.text();
  let log: unknown;
  try {
    log = JSON.parse(text);
  } catch {
    log = undefined;
  }
  if (!res.ok || !Array.isArray(log)) throw new Error(`request log: HTTP ${res.status}: ${text.slice(0, 2000)}`);
  return log as LoggedRequest[];
}

/**
 * Polls `read` until it yields a value or `timeoutMs` passes. A read that throws counts as not yet;
 * at the limit the error names what the last read gave.
 */
async function pollFor<T>(read: () => Promise<T | undefined>, timeoutMs: number, what: string): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    let last: string;
    try {
      const value = await read();
      if (value !== undefined) return value;
      last = 'nothing yet';
    } catch (error) {
      last = error instanceof Error ? error.message : String(error);
    }
    if (Date.now() > deadline) throw new Error(`${what}: still not there after ${timeoutMs} ms (last read: ${last})`);
    await pause(50);
  }
}

export type { LoggedRequest, ScriptedAnswer } from '../standin/control';

/** The stand-in's control endpoint. */
export const standin = {
  reset: () => post('/__control/reset', {}),
  next: (answer: ScriptedAnswer) => post('/__control/next', answer),
  seed: (reviews: unknown[], deviceId?: string) => post('/__control/seed', { reviews, deviceId }),
  config: (settings: StandinSettings) => post('/__control/config', settings),
  /** The requests received since the last reset; a lost or cut answer is read again. */
  requests: (): Promise<LoggedRequest[]> => pollFor(readRequestLog, 10_000, "the stand-in's request log"),
  /** Waits until `find` finds something in the request log, and gives it. */
  waitForRequest<T>(find: (log: LoggedRequest[]) => T | undefined, timeoutMs = 15_000): Promise<T> {
    let seen: LoggedRequest[] = [];
    return pollFor(async () => find((seen = await readRequestLog())), timeoutMs, 'awaited request').catch(
      (error: Error) => {
        throw new Error(`${error.message}; the log: ${JSON.stringify(seen.map((r) => `${r.method} ${r.path}`))}`);
      },
    );
  },
};
