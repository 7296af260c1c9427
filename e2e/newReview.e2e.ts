/**
 * The new-review page in Chromium against the stand-in: a real manuscript picked or dropped, read on
 * this machine, pre-checked at once; files the readers refuse; screenshots before and after a parse.
 */
import { basename, join } from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';
import {
  LARGE_DOCX,
  ROAD_DOCX,
  SCANNED_PDF,
  dropFiles,
  hasCorpus,
  openNewReview,
  parsedAndChecked,
  pickFile,
  shot,
  toast,
} from './fixtures/run/road';
import { SCREENS, standin } from './harness';
import { browser, page, useBrowser } from './session';

useBrowser({ reducedMotion: 'reduce' });
beforeEach(() => openNewReview(page));

const panel = () => page.locator('.card', { hasText: '规范预检' });

describe.skipIf(!hasCorpus)('new review with a real manuscript', () => {
  it('reads a .docx chosen with the picker and shows its pre-check findings at once', async () => {
    await shot(page, 'newReview-empty');
    expect(await page.getByLabel('选择论文文件').getAttribute('title')).toBe('选择论文文件');
    await pickFile(page, ROAD_DOCX);
    await parsedAndChecked(page);
    expect(await toast(page, /^解析完成：/)).toMatch(/^解析完成：\d+ 章 · [\d,]+ 字$/);
    expect(await page.locator('.file-t').innerText()).toBe(basename(ROAD_DOCX));
    expect(await page.locator('.file-s').innerText()).toMatch(/^[\d,]+ 字 · \d+ 章 \d+ 节 · \d+ 条文献 · \d+ ms$/);
    expect(await page.locator('.file-ic').innerText()).toBe('DOCX');

    const summary = await panel().innerText();
    expect(summary).toMatch(/\d+ 项待处理/);
    for (const code of ['P0', 'P1', 'P2']) expect(summary).toMatch(new RegExp(`${code} \\d+`));
    await panel().getByRole('button', { name: '查看清单' }).click();
    await panel()
      .getByText(/^改法：/)
      .first()
      .waitFor();
    await page.getByRole('button', { name: '开始评审' }).waitFor();
    await shot(page, 'newReview-parsed');

    const log = await standin.requests();
    const catalog = log.filter((r) => r.path === '/v1/norms/catalog');
    expect(catalog).toHaveLength(1);
    const [check] = log.filter((r) => r.method === 'POST' && r.path === '/v1/norms/check');
    const body = check.body as { title: string; paragraphs: { i: number; chapter: string; text: string }[] };
    expect(Object.keys(body)).toEqual(['title', 'paragraphs', 'packId', 'baseline']);
    expect(body).toMatchObject({ packId: 'journal', baseline: 't6-cssci' });
    expect(body.paragraphs.length).toBeGreaterThan(20);
    expect(Object.keys(body.paragraphs[0])).toEqual(['i', 'chapter', 'text']);
    expect(check.headers['x-device-id']).toMatch(/^[0-9a-f]{16}$/);
    expect(browser.errors).toEqual([]);
  });

  it('shows its progress while a large manuscript is read, with the start held back', async () => {
    // A slowed processor keeps the reader at work long enough to look at the page meanwhile.
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 8 });
    try {
      await pickFile(page, LARGE_DOCX);
      await page.getByText('正在解析文档…').waitFor();
      expect(await page.locator('.drop-big').innerText()).toBe(
        '◌\n正在解析文档…\n读取章节结构 / 统计字数 / 定位参考文献',
      );
      const start = page.locator('.sum-card .btn-primary');
      expect([await start.innerText(), await start.getAttribute('title'), await start.isDisabled()]).toEqual([
        '解析中…',
        '正在解析文件',
        true,
      ]);
      await page.screenshot({ path: join(SCREENS, 'newReview-parsing.png') });
    } finally {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      await cdp.detach();
    }
    await parsedAndChecked(page);
    expect(await page.locator('.sum-card .btn-primary').innerText()).toBe('开始评审');
  });

  it('reads a .docx dropped on the drop zone, only the first of several', async () => {
    await dropFiles(page, [ROAD_DOCX, SCANNED_PDF]);
    await parsedAndChecked(page);
    expect(await page.locator('.file-t').innerText()).toBe(basename(ROAD_DOCX));
    expect(await page.locator('[role=alert]').count()).toBe(0);
  });

  it('re-checks with a new pack and keeps it for the next visit', async () => {
    await pickFile(page, ROAD_DOCX);
    await parsedAndChecked(page);
    await panel().getByLabel('规则包').selectOption('punct');
    await panel()
      .getByText(/项待处理|项规则全部通过/)
      .waitFor();
    const checks = (await standin.requests()).filter((r) => r.path === '/v1/norms/check');
    expect(checks.map((r) => (r.body as { packId: string }).packId)).toEqual(['journal', 'punct']);
    await openNewReview(page);
    await pickFile(page, ROAD_DOCX);
    await parsedAndChecked(page);
    expect(await panel().getByLabel('规则包').inputValue()).toBe('punct');
  });

  it.each([
    [
      'a text file',
      { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('这不是论文') },
      /^只支持 \.docx 与 \.pdf/,
    ],
    [
      'a broken .docx',
      { name: 'broken.docx', mimeType: 'application/octet-stream', buffer: Buffer.from('PK not really a zip') },
      /^文件无法解包：/,
    ],
    ['a scanned PDF', SCANNED_PDF, /^这份 PDF 没有可用文字层/],
  ])('refuses %s with the reader’s sentence and stays usable', async (_name, file, sentence) => {
    await pickFile(page, file);
    const alert = page.locator('[role=alert]');
    await alert.waitFor();
    const [title, message] = (await alert.innerText()).split('\n');
    expect(title).toBe('解析失败');
    expect(message).toMatch(sentence);
    expect(await page.locator('.sum-card .btn-primary').isDisabled()).toBe(true);
    if (typeof file !== 'string' && file.name === 'broken.docx') await shot(page, 'newReview-failed');
    await pickFile(page, ROAD_DOCX);
    await parsedAndChecked(page);
    expect(await alert.count()).toBe(0);
    expect(await page.locator('.sum-card .btn-primary').isEnabled()).toBe(true);
  });
});
