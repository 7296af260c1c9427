/**
 * The report page in Chromium against the stand-in: reached from the review history as a user
 * reaches it, with crafted records seeded into the stand-in.
 */
import { readFile } from 'node:fs/promises';
import { beforeEach, describe, expect, it } from 'vitest';
import { toReviewRecord } from '../frontend/service/decode';
import { buildReviewLetter } from '../frontend/report/letter';
import { buildReportViewModel } from '../frontend/report/model';
import { buildRevisionChecklist } from '../frontend/report/revision';
import { allRecords, authorThesis, manyIssues, reviewerJournal, type ReviewResource } from './fixtures/records';
import { APP_URL, SCREENS, standin } from './harness';
import { browser, page, useBrowser } from './session';

/** Opens a seeded review from the history, the way a user does. */
async function openReport(resource: ReviewResource): Promise<void> {
  await page.locator('.nav-item', { hasText: '评审记录' }).click();
  await page.locator('tr', { hasText: resource.title! }).first().click();
  await page.getByRole('heading', { level: 2, name: resource.title! }).waitFor();
}

/** Lets the view's fade-in finish so that a screenshot shows the settled page. */
async function settle(): Promise<void> {
  await page.locator('.page-anim').evaluate((el) => Promise.all(el.getAnimations().map((a) => a.finished)));
}

const issueRows = () => page.getByLabel('意见列表').locator('button');
/** How many issues pass the filter, as the detail pane counts them ("第 1 / N 条"); 0 without one. */
async function filteredCount(): Promise<number> {
  if (await page.getByText('没有匹配的意见').isVisible()) return 0;
  const counter = await page.getByText(/^第 \d+ \/ \d+ 条$/).textContent();
  return Number(/\/ (\d+) 条/.exec(counter ?? '')![1]);
}
const toast = () => page.locator('.toast.show');

/** Each severity's text colour (codes, the shown row's edge), the tint behind its detail tag and its bar fill. */
const SEVERITY_COLOURS = {
  P0: { text: 'rgb(217, 45, 32)', tint: 'rgb(254, 243, 242)', bar: 'rgb(240, 68, 56)' },
  P1: { text: 'rgb(180, 83, 9)', tint: 'rgb(255, 250, 235)', bar: 'rgb(247, 144, 9)' },
  P2: { text: 'rgb(102, 112, 133)', tint: 'rgb(242, 244, 247)', bar: 'rgb(208, 213, 221)' },
};

useBrowser({ permissions: ['clipboard-read', 'clipboard-write'] });
beforeEach(async () => {
  await standin.seed([...allRecords]);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(APP_URL);
  browser.errors.length = 0;
});

describe('report page in Chromium', () => {
  it('opens from the history with the review read afresh from the service', async () => {
    await openReport(reviewerJournal);
    await expect(page.getByText('CSSCI 来源期刊 · 7 条意见 · 2025-03-01 08:05').isVisible()).resolves.toBe(true);
    await expect(page.locator('.crumb').textContent()).resolves.toBe('评审报告');
    await expect(page.locator('.nav-item.on').textContent()).resolves.toContain('评审记录');
    // A development build mounts effects twice under strict mode and drops the first read's answer.
    const reads = (await standin.requests()).filter((r) => r.path === `/v1/reviews/${reviewerJournal.id}`);
    expect(reads.length).toBeGreaterThan(0);
    for (const read of reads) expect(read.headers['x-device-id']).toMatch(/^[0-9a-f]{16}$/);
    expect(browser.errors).toEqual([]);
  });

  it('narrows 500 issues by severity and search without asking the service', async () => {
    await openReport(manyIssues);
    expect(await filteredCount()).toBe(500);
    // The list box holds only the rows around its visible part, whatever the number of issues.
    expect(await issueRows().count()).toBeLessThan(40);
    const before = (await standin.requests()).length;

    await page.getByRole('button', { name: 'P0 100' }).click();
    expect(await filteredCount()).toBe(100);
    const search = page.getByPlaceholder('搜标题、原文或改法…');
    await search.fill('变量控制');
    // Issue i has concern i % 8 and severity i % 5: P0 and 变量控制 meet at i ≡ 10 (mod 40).
    expect(await filteredCount()).toBe(13);
    const rows = await issueRows().allTextContents();
    expect(rows).toHaveLength(13);
    expect(rows.every((row) => row.startsWith('P0') && row.includes('变量控制方面的问题'))).toBe(true);
    // Still in report order: the lowest paragraph first (issue 51 sits at paragraph 50).
    expect(rows[0]).toContain('第 51 条');
    await page.getByRole('button', { name: '全部 500' }).click();
    expect(await filteredCount()).toBe(63);
    await search.fill('找不到的内容');
    expect(await filteredCount()).toBe(0);
    await expect(page.getByText('左侧选一条意见').isVisible()).resolves.toBe(true);

    expect((await standin.requests()).length).toBe(before);
  });

  it.each(['paper', 'amber'])(
    'colours each severity from the fixed table in the %s theme: codes, the shown row, the detail tag, the bars',
    async (theme) => {
      await page.evaluate((id) => document.documentElement.setAttribute('data-theme', id), theme);
      await openReport(reviewerJournal);
      const css = (selector: string, property: 'color' | 'backgroundColor' | 'borderLeftColor') =>
        page.evaluate(
          ([sel, prop]) =>
            [...document.querySelectorAll<HTMLElement>(sel)].map((el) => getComputedStyle(el)[prop as 'color']),
          [selector, property],
        );
      const { P0, P1, P2 } = SEVERITY_COLOURS;
      expect(await css('[aria-label="问题分布"] ~ .rp-row .sev-code', 'color')).toEqual([P0.text, P1.text, P2.text]);
      expect(await css('[aria-label="问题分布"] > span', 'backgroundColor')).toEqual([P0.bar, P1.bar, P2.bar]);
      // The fixture lists three P0, three P1 and one P2 issue, in that order.
      const rows = [P0, P0, P0, P1, P1, P1, P2];
      expect(await css('[aria-label="意见列表"] .sev-code', 'color')).toEqual(rows.map((sev) => sev.text));
      for (const [index, sev] of [
        [0, P0],
        [3, P1],
        [6, P2],
      ] as const) {
        await issueRows().nth(index).click();
        expect(await css('[aria-label="意见列表"] [aria-current="true"]', 'borderLeftColor')).toEqual([sev.text]);
        const label = [...(await css('.ib-sev-label', 'color')), ...(await css('.ib-sev-label', 'backgroundColor'))];
        expect(label).toEqual([sev.text, sev.tint]);
      }
      const chapterFills = await css('.rp-bar[data-sev="P0"] .rp-bar-fill', 'backgroundColor');
      expect(chapterFills.length).toBeGreaterThan(0);
      expect(new Set(chapterFills)).toEqual(new Set([P0.bar]));
    },
  );

  it('scrolls the whole list of 500 issues in its box', async () => {
    await openReport(manyIssues);
    const box = page.getByLabel('意见列表');
    await expect(box.evaluate((el) => (el as HTMLElement).offsetHeight)).resolves.toBe(560);
    await box.evaluate((el) => el.scrollTo(0, el.scrollHeight));
    const record = toReviewRecord(manyIssues, manyIssues.id);
    const lastTitle = buildReportViewModel(record, 't6-cssci').ordered.at(-1)!.title;
    const last = issueRows().filter({ hasText: lastTitle });
    await last.waitFor();
    await last.click();
    await expect(page.getByText(/^第 \d+ \/ 500 条$/).textContent()).resolves.toBe('第 500 / 500 条');
    await expect(page.getByRole('button', { name: '下一条' }).isDisabled()).resolves.toBe(true);
  });

  it.each([
    ['the name the service gives', {}, `评审报告_${reviewerJournal.title}.pdf`],
    [
      'the fallback name without Content-Disposition',
      { 'content-disposition': null },
      'lexiWarden-report-rv-revie.pdf',
    ],
  ])('downloads the PDF report under %s', async (_case, headers, name) => {
    if (Object.keys(headers).length > 0) {
      await standin.next({ route: 'GET /v1/reviews/:id/report.pdf', headers });
    }
    await openReport(reviewerJournal);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: '下载 PDF 详版' }).click(),
    ]);
    expect(download.suggestedFilename()).toBe(name);
    const bytes = await readFile((await download.path())!);
    expect(bytes.subarray(0, 5).toString()).toBe('%PDF-');
    await expect(toast().textContent()).resolves.toBe('报告已开始下载');
    await expect(page.getByRole('button', { name: '下载 PDF 详版' }).isEnabled()).resolves.toBe(true);
  });

  it('words a PDF the service cannot render in Chinese', async () => {
    await standin.next({
      route: 'GET /v1/reviews/:id/report.pdf',
      status: 503,
      body: { error: 'pdf_unavailable', message: 'no CJK font' },
    });
    await openReport(reviewerJournal);
    await page.getByRole('button', { name: '下载 PDF 详版' }).click();
    await toast().waitFor();
    await expect(toast().textContent()).resolves.toBe('服务端缺少中文字体，暂时无法导出 PDF');
  });

  it('copies the review letter to the clipboard', async () => {
    await openReport(reviewerJournal);
    await page.getByRole('button', { name: '复制评语' }).click();
    await toast().waitFor();
    await expect(toast().textContent()).resolves.toBe('评语已复制，可直接粘贴到评阅意见表');
    const record = toReviewRecord(reviewerJournal, reviewerJournal.id);
    const letter = buildReviewLetter(buildReportViewModel(record, 't6-cssci'), record, 'CSSCI 来源期刊');
    await expect(page.evaluate(() => navigator.clipboard.readText())).resolves.toBe(letter);
  });

  it('saves the revision checklist as a Markdown file', async () => {
    await openReport(authorThesis);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: '导出清单' }).click(),
    ]);
    expect(download.suggestedFilename()).toBe('修改清单_平台劳动者的数字身份建构研究——以外卖骑.md');
    const record = toReviewRecord(authorThesis, authorThesis.id);
    const expected = buildRevisionChecklist(buildReportViewModel(record, 't2-master'), record, '硕士学位论文');
    const bytes = await readFile((await download.path())!);
    expect(bytes.subarray(0, 3).equals(Buffer.from([0xef, 0xbb, 0xbf]))).toBe(false);
    expect(bytes.toString('utf8')).toBe(expected);
    await expect(toast().textContent()).resolves.toBe('修改清单已导出（Markdown，可直接打印）');
  });

  it('starts a re-review with the same criteria', async () => {
    await openReport(authorThesis);
    await page.getByRole('button', { name: '再评一次' }).click();
    await expect(page.locator('.crumb').textContent()).resolves.toBe('再评一次');
    await expect(toast().textContent()).resolves.toBe('已带上这份稿件的判准，上传改后的版本即可重评');
    await expect(page.locator('.nav-item.on').textContent()).resolves.toContain('新建评审');
    await expect(page.getByRole('heading', { level: 2 }).textContent()).resolves.toBe('再评一次');
    const card = page.locator('.card', { hasText: `已带上《${authorThesis.title}》的判准` });
    // The thesis carries its rubric, a master's baseline and the default reference format.
    await expect(card.textContent()).resolves.toContain('判准沿用原报告 × 硕士 · GB/T 7714-2015');
  });

  it('shows a failed load with a way back to the history', async () => {
    // Twice, for a development build that reads once more under strict mode.
    await standin.next({
      route: 'GET /v1/reviews/:id',
      status: 500,
      body: { message: '档案服务暂时不可用' },
      times: 2,
    });
    await page.locator('.nav-item', { hasText: '评审记录' }).click();
    await page.locator('tr', { hasText: reviewerJournal.title! }).first().click();
    await page.getByText('报告打不开').waitFor();
    await expect(page.getByText('档案服务暂时不可用').isVisible()).resolves.toBe(true);
    await page.getByRole('button', { name: '返回评审记录' }).click();
    await page.locator('tr', { hasText: reviewerJournal.title! }).first().waitFor();
  });
});

describe('report screenshots', () => {
  it.each([
    ['reviewer', reviewerJournal],
    ['author', authorThesis],
    ['many', manyIssues],
  ])('of a %s review', async (name, resource) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openReport(resource);
    await settle();
    await page.screenshot({ path: `${SCREENS}/report-${name}.png` });
    // The content area scrolls inside the window; a tall window shows the whole page at once.
    const height = await page.locator('.content').evaluate((el) => el.scrollHeight + 58);
    await page.setViewportSize({ width: 1280, height: Math.min(6000, height) });
    await page.screenshot({ path: `${SCREENS}/report-${name}-full.png` });
    expect(browser.errors).toEqual([]);
  });

  it('of the review letter preview', async () => {
    await openReport(reviewerJournal);
    await page.getByRole('button', { name: '展开预览' }).click();
    await page.locator('pre').scrollIntoViewIfNeeded();
    await settle();
    await page.screenshot({ path: `${SCREENS}/report-reviewer-letter.png` });
    await expect(page.getByRole('button', { name: '收起' }).isVisible()).resolves.toBe(true);
  });

  it('at the smallest window: nothing wider than the window, the title, actions and issues in reach', async () => {
    const window = { width: 960, height: 600 };
    await page.setViewportSize(window);
    await openReport(authorThesis);
    await settle();
    await page.screenshot({ path: `${SCREENS}/report-author-960.png` });
    const overflow = await page.evaluate(() =>
      [document.documentElement, document.querySelector('.content')!].map((el) => el.scrollWidth - el.clientWidth),
    );
    expect(overflow).toEqual([0, 0]);
    // What a reader looks for first is in the first screen, whole.
    for (const target of [
      page.getByRole('heading', { level: 2, name: authorThesis.title! }),
      page.getByRole('button', { name: '再评一次' }),
      page.getByRole('button', { name: '下载 PDF 详版' }),
      page.locator('.nav-item', { hasText: '评审记录' }),
    ]) {
      const box = (await target.boundingBox())!;
      expect(box.x).toBeGreaterThanOrEqual(0);
      expect(box.x + box.width).toBeLessThanOrEqual(window.width);
      expect(box.y + box.height).toBeLessThanOrEqual(window.height);
    }
    const issues = page.getByLabel('意见列表');
    await issues.scrollIntoViewIfNeeded();
    await expect(issues.isVisible()).resolves.toBe(true);
    expect(browser.errors).toEqual([]);
  });
});
