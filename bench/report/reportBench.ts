/**
 * Report benchmark: one search keystroke on a 500-issue report in Chromium, from the input event to
 * the re-laid-out list, and the build of the view model of that review. Prints ratios against one
 * frame (16 ms) and against baselines measured in the same run; asserts nothing.
 *
 * Run by hand: npx tsx bench/report/reportBench.ts
 * It builds its own copy of the front end against a stand-in on a free port, so it never meets the
 * servers of a test run.
 */
import { mkdtemp, rm } from 'node:fs/promises';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { build } from 'vite';
import { manyIssues } from '../../e2e/fixtures/records';
import { launch } from '../../e2e/harness';
import { buildReportViewModel } from '../../frontend/report/model';
import { toReviewRecord } from '../../frontend/service/decode';
import { serveDist } from '../../scripts/serveDist';
import { createStandin } from '../../standin/server';

const FRAME_MS = 16;
/** Queries typed in turn; each change swaps many rows in or out, clearing brings all 500 back. */
const QUERIES = ['概', '概念', '', '改法 1', '改法 12', '', '样本段落 4', '变量控制', ''];
const ROUNDS = 12;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function p95(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))];
}

const fmt = (n: number) => n.toFixed(2);

function timeEach(run: () => void, times: number): number[] {
  const samples: number[] = [];
  for (let i = 0; i < times; i += 1) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return samples;
}

/** Model build in Node, against a plain copy-and-sort of the same issues as the baseline. */
function benchModel(): void {
  const record = toReviewRecord(manyIssues, manyIssues.id);
  const rank: Record<string, number> = { P0: 0, P1: 1, P2: 2 };
  timeEach(() => buildReportViewModel(record, 't6-cssci'), 50); // warm-up
  const build = median(timeEach(() => buildReportViewModel(record, 't6-cssci'), 400));
  const sort = median(
    timeEach(() => record.issues.slice().sort((a, b) => (rank[a.severity] ?? 9) - (rank[b.severity] ?? 9)), 400),
  );
  console.log(
    `view model, 500 issues: ${fmt(build)} ms; ${fmt(build / FRAME_MS)} of a frame; ${fmt(build / sort)}× a plain sort of the issues`,
  );
}

async function control(origin: string, path: string, body: unknown): Promise<void> {
  const res = await fetch(`${origin}/__control/${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`control ${path}: HTTP ${res.status}`);
}

async function benchKeystroke(): Promise<void> {
  const service = createStandin();
  const serviceOrigin = `http://127.0.0.1:${await service.listen(0)}`;
  const outDir = await mkdtemp(join(tmpdir(), 'lw-bench-dist-'));
  process.env.LEXIWARDEN_SERVICE_ORIGIN = serviceOrigin;
  await build({ configFile: 'vite.config.ts', logLevel: 'warn', build: { outDir } });
  const app = serveDist(outDir);
  await new Promise<void>((resolve) => app.listen(0, '127.0.0.1', () => resolve()));
  const appUrl = `http://127.0.0.1:${(app.address() as AddressInfo).port}/`;
  const browser = await launch({ open: false });
  try {
    await control(serviceOrigin, 'seed', { reviews: [manyIssues] });
    const { page } = browser;
    await page.goto(appUrl);
    await page.locator('.nav-item', { hasText: '评审记录' }).click();
    await page.locator('tr', { hasText: manyIssues.title! }).first().click();
    await page.getByPlaceholder('搜标题、原文或改法…').waitFor();

    // tsx names the functions it compiles through a helper the page lacks.
    await page.evaluate('window.__name = (fn) => fn');
    const result = await page.evaluate(
      async ({ queries, rounds }) => {
        const search = document.querySelector<HTMLInputElement>('input[placeholder="搜标题、原文或改法…"]')!;
        const list = document.querySelector<HTMLElement>('[aria-label="意见列表"]')!;
        const plain = document.createElement('input');
        document.body.appendChild(plain);
        const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
        const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

        // One keystroke: the input event, the microtask in which React commits a discrete update,
        // then a forced layout of the list.
        const keystroke = async (input: HTMLInputElement, target: HTMLElement, value: string) => {
          const start = performance.now();
          setValue.call(input, value);
          input.dispatchEvent(new Event('input', { bubbles: true }));
          await new Promise<void>((resolve) => queueMicrotask(resolve));
          void target.getBoundingClientRect().height;
          return performance.now() - start;
        };
        const report: number[] = [];
        const baseline: number[] = [];
        const rows: number[] = [];
        for (let round = 0; round < rounds; round += 1) {
          for (const query of queries) {
            await nextFrame();
            report.push(await keystroke(search, list, query));
            rows.push(Number(/\/ (\d+) 条/.exec(document.body.textContent ?? '')?.[1] ?? 0));
            await nextFrame();
            baseline.push(await keystroke(plain, plain, query));
          }
        }
        const frames: number[] = [];
        let last = await nextFrame();
        for (let i = 0; i < 60; i += 1) {
          const now = await nextFrame();
          frames.push(now - last);
          last = now;
        }
        return { report, baseline, frames, rows: [...new Set(rows)].sort((a, b) => b - a) };
      },
      { queries: QUERIES, rounds: ROUNDS },
    );

    // The first round warms the page up.
    const report = result.report.slice(QUERIES.length);
    const baseline = result.baseline.slice(QUERIES.length);
    const frame = median(result.frames);
    console.log(
      `search keystroke, 500 issues (lists of ${result.rows.join(', ')} issues), ${report.length} keystrokes:`,
    );
    console.log(
      `  median ${fmt(median(report))} ms = ${fmt(median(report) / FRAME_MS)} of a 16 ms frame (goal ≤ 1); p95 ${fmt(p95(report))} ms = ${fmt(p95(report) / FRAME_MS)}`,
    );
    console.log(`  measured frame here ${fmt(frame)} ms; median keystroke = ${fmt(median(report) / frame)} of it`);
    console.log(
      `  baseline (same keystroke on a plain input) median ${fmt(median(baseline))} ms; report/baseline ${fmt(median(report) / Math.max(median(baseline), 0.01))}×`,
    );
  } finally {
    await browser.close();
    app.closeAllConnections();
    await new Promise((resolve) => app.close(resolve));
    await service.close();
    await rm(outDir, { recursive: true, force: true });
  }
}

benchModel();
await benchKeystroke();
