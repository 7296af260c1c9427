// The manuscript readers in Chromium: the .docx reader with the browser's own XML parser, and the
// PDF reader as the product loads it, from the built PDF module with its worker and data files.
import { readdirSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DOCUMENT_XML_TOO_LARGE, MAX_DOCUMENT_XML_BYTES } from '../frontend/intake/docx';
import { docxBytes, documentXml, para, table, textBox, zipParts } from '../frontend/intake/fixtures/docxWriter';
import { buildPdf, type PdfText } from '../frontend/intake/fixtures/pdfWriter';
import { universityBody, universityStyles } from '../frontend/intake/fixtures/universityTemplate';
import { zipBombDocx } from '../frontend/intake/fixtures/zipBomb';
import type { Outcome } from './fixtures/intake/main';
import { openPage, type OpenPage, type PageServer } from './fixtures/intake/pages';
import type { Browser } from './harness';

const productAsset = (pattern: RegExp) => {
  const name = readdirSync('dist/assets').find((f) => pattern.test(f));
  if (!name) throw new Error(`dist/assets holds no file like ${pattern}: build the front end first`);
  return `/assets/${name}`;
};
const PDF_MODULE = productAsset(/^pdf-[\w-]+\.js$/);
const PDF_WORKER = productAsset(/^pdf\.worker\.min-[\w-]+\.mjs$/);

let opened: OpenPage | undefined;
let server: PageServer;
let browser: Browser;
let page: Page;

type Api = {
  parse(url: string, name: string): Promise<Outcome>;
  parseWithModule(moduleUrl: string, url: string, name: string): Promise<Outcome>;
};
const api = (p: Page) => p.evaluateHandle(() => (window as unknown as { intake: Api }).intake);

async function serve(name: string, bytes: Uint8Array | Promise<Uint8Array>): Promise<string> {
  await writeFile(join(server.filesDir, name), await bytes);
  return `/files/${encodeURIComponent(name)}`;
}

async function parse(name: string, bytes: Uint8Array | Promise<Uint8Array>): Promise<Outcome> {
  const url = await serve(name, bytes);
  return (await api(page)).evaluate((intake, [u, n]) => intake.parse(u, n), [url, name] as const);
}

async function parseWithProductModule(name: string, bytes: Uint8Array): Promise<Outcome> {
  const url = await serve(name, bytes);
  return (await api(page)).evaluate((intake, [m, u, n]) => intake.parseWithModule(m, u, n), [
    PDF_MODULE,
    url,
    name,
  ] as const);
}

const message = (outcome: Outcome) => (outcome.ok ? 'read' : outcome.message);
const lines = (texts: string[], x = 50): PdfText[] => texts.map((text, i) => ({ x, y: 800 - i * 14, text }));

beforeAll(async () => {
  opened = await openPage('e2e/fixtures/intake', 'intake', 'intake');
  ({ server, browser } = opened);
  page = browser.page;
});

afterAll(() => opened?.close());

describe('the .docx reader in Chromium', () => {
  it('reads paragraphs, table rows and chapters with the browser’s XML parser', async () => {
    const outcome = await parse(
      '论文.docx',
      docxBytes(
        para('基于知识图谱的电影推荐系统', { pt: 22 }) +
          para('第一章 绪论', { style: '标题 1' }) +
          para('一、研究背景') +
          table([
            ['模型', '准确率'],
            ['RippleNet', '0.92'],
          ]) +
          para('参考文献') +
          para('[1] 张三. 推荐系统综述[J]. 计算机学报, 2020.'),
      ),
    );
    expect(outcome.ok && outcome.value).toMatchObject({
      fileName: '论文.docx',
      title: '基于知识图谱的电影推荐系统',
      chapterCount: 1,
      sectionCount: 1,
      refCount: 1,
      paragraphs: [
        { i: 0, chapter: '前置', text: '基于知识图谱的电影推荐系统' },
        { i: 1, chapter: '第一章 绪论', text: '第一章 绪论' },
        { i: 2, chapter: '第一章 绪论', text: '一、研究背景' },
        { i: 3, chapter: '第一章 绪论', text: '[表] 模型 ｜ 准确率' },
        { i: 4, chapter: '第一章 绪论', text: '[表] RippleNet ｜ 0.92' },
        { i: 5, chapter: '第一章 绪论', text: '参考文献' },
        { i: 6, chapter: '第一章 绪论', text: '[1] 张三. 推荐系统综述[J]. 计算机学报, 2020.' },
      ],
      warnings: ['未检测到图表（若为截图粘贴，规范检查可能不完整）'],
    });
  });

  it.each<[string, string, () => Uint8Array | Promise<Uint8Array>]>([
    [
      'broken.docx',
      '文档结构损坏，Word 也无法正常打开，请重新导出',
      () => zipParts({ 'word/document.xml': documentXml('<w:p>') }),
    ],
    [
      'no-part.docx',
      '文件无法解包：找不到 word/document.xml，可能不是有效的 docx',
      () => zipParts({ 'word/styles.xml': '<a/>' }),
    ],
    ['old.doc', '这是旧版 .doc 格式，请用 Word 另存为 .docx 后再上传', () => new Uint8Array(512)],
    ['notes.txt', '只支持 .docx 与 .pdf（.doc 请先另存为 .docx）', () => new Uint8Array(4)],
  ])('%s → %s', async (name, expected, bytes) => {
    expect(message(await parse(name, bytes()))).toBe(expected);
  });

  it('reads styles, text boxes once and the strict namespace with the browser’s XML parser', async () => {
    const template = await parse('模板.docx', docxBytes(universityBody, { styles: universityStyles }));
    expect(template.ok && template.value).toMatchObject({
      title: '基于深度学习的学位论文评审方法研究',
      chapterCount: 2,
      sectionCount: 3,
      refCount: 3,
    });
    const boxed = await parse(
      'box.docx',
      docxBytes(`<w:p><w:r><w:t>图 1</w:t>${textBox(para('框内文字'))}</w:r></w:p>`),
    );
    expect(boxed.ok && boxed.value.paragraphs.map((p) => p.text)).toEqual(['图 1', '框内文字']);
    const strict = await parse(
      'strict.docx',
      zipParts({ 'word/document.xml': documentXml(para('Test'), 'http://purl.oclc.org/ooxml/wordprocessingml/main') }),
    );
    expect(strict.ok && strict.value.paragraphs.map((p) => p.text)).toEqual(['Test']);
  });

  it('refuses a zip bomb and keeps the page working', async () => {
    const outcome = await parse('bomb.docx', zipBombDocx(MAX_DOCUMENT_XML_BYTES / 2 ** 20 + 64));
    expect(message(outcome)).toBe(DOCUMENT_XML_TOO_LARGE);
    expect(await page.evaluate(() => document.readyState)).toBe('complete');
  });
});

describe('the PDF reader from the built PDF module', () => {
  const workerRequests = () => server.requests.filter((p) => p === PDF_WORKER).length;

  it('loads its worker and the packed CMaps from the page’s origin, and releases the worker', async () => {
    const before = workerRequests();
    const outcome = await parseWithProductModule(
      'chinese.pdf',
      // The heading is set larger than the body, as headings are.
      buildPdf(
        [
          {
            texts: lines(['第一章绪论', ...Array.from({ length: 20 }, (_, i) => `本研究第${i + 1}行正文`)]).map(
              (t, i) => (i ? t : { ...t, size: 14 }),
            ),
          },
        ],
        {
          predefinedCMap: true,
        },
      ),
    );
    expect(outcome.ok && outcome.value.paragraphs).toEqual([
      { i: 0, chapter: '第一章绪论', text: '第一章绪论' },
      { i: 1, chapter: '第一章绪论', text: Array.from({ length: 20 }, (_, i) => `本研究第${i + 1}行正文`).join('') },
    ]);
    expect(workerRequests()).toBe(before + 1);
    expect(server.requests).toContain('/pdfjs/cmaps/UniGB-UCS2-H.bcmap');
    await expect.poll(() => page.workers().length).toBe(0);
  });

  it.each<[string, string, () => Uint8Array]>([
    [
      'locked.pdf',
      'No password given',
      () => buildPdf([{ texts: lines(Array(25).fill('正文')) }], { encrypted: true }),
    ],
    ['damaged.pdf', 'Invalid PDF structure.', () => new TextEncoder().encode('%PDF-1.7\n1 0 obj\n<<')],
    [
      'scan.pdf',
      '这份 PDF 没有可用文字层（共 3 页，仅 0 个文字片段），多为扫描件。请上传 Word 版或做过 OCR 的 PDF。',
      () => buildPdf([{ images: 1 }, { images: 1 }, { images: 1 }]),
    ],
    ['paper.docx.pdf.txt', '不是 PDF 文件', () => buildPdf([{ texts: lines(['正文']) }])],
  ])('%s → %s, and the worker is released', async (name, expected, bytes) => {
    expect(message(await parseWithProductModule(name, bytes()))).toBe(expected);
    await expect.poll(() => page.workers().length).toBe(0);
  });
});

describe('the dispatch', () => {
  const pdf = () => buildPdf([{ texts: lines(Array.from({ length: 20 }, (_, i) => `第${i}行`)) }]);
  const docx = () => docxBytes(para('正文'));
  type Opened = [string, () => Uint8Array | Promise<Uint8Array>];

  it.each<[string, RegExp, Opened, Opened, Opened]>([
    ['PDF', /^\/intake\/assets\/pdf-[\w-]+\.js$/, ['first.docx', docx], ['FIRST.PDF', pdf], ['second.pdf', pdf]],
    ['.docx', /^\/intake\/assets\/docx-[\w-]+\.js$/, ['first.pdf', pdf], ['FIRST.DOCX', docx], ['second.docx', docx]],
  ])(
    'fetches the %s reader only when the first such file is opened, and once',
    async (_, chunk, other, first, second) => {
      const fresh = await browser.context.newPage();
      await fresh.goto(`${server.origin}/intake/`);
      await fresh.waitForFunction(() => 'intake' in window);
      const chunkRequests = () => server.requests.filter((p) => chunk.test(p)).length;
      const start = chunkRequests();
      const read = async ([name, bytes]: Opened) => {
        const url = await serve(name, bytes());
        return message(await (await api(fresh)).evaluate((intake, [u, n]) => intake.parse(u, n), [url, name] as const));
      };
      expect(await read(other)).toBe('read');
      expect(chunkRequests()).toBe(start);
      expect(await read(first)).toBe('read');
      expect(await read(second)).toBe('read');
      expect(chunkRequests()).toBe(start + 1);
      await fresh.close();
    },
  );
});
