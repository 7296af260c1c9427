/**
 * Fuzzes the manuscript readers in Chromium: mutants of real and generated .docx and PDF files
 * (bytes flipped, cut, repeated, tokens inserted; for a .docx also its document.xml edited and
 * repacked) are read with parseManuscript, and every outcome is sorted: a well-formed result, one
 * of the readers' own messages, the PDF library's own message, or anything else (a foreign
 * message, a malformed result, a hang or a crashed page), which is a finding. Bounded by the
 * counts and a seed; the same seed gives the same mutants. Run by hand after building the front
 * end (for the PDF library's data files) and fetching the corpus:
 *
 *   LEXIWARDEN_SERVICE_ORIGIN=http://127.0.0.1:5184 npx vite build
 *   bash ../shared/corpus/fetch.sh .corpus
 *   npx tsx scripts/fuzz-intake.ts [--docx 10000] [--pdf 2000] [--seed 1] [--pages 4]
 */
import { existsSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import type { CaseOutcome } from '../bench/intake/fuzz/main';
import { servePage } from '../e2e/fixtures/intake/pages';
import { launch } from '../e2e/harness';
import { DOCUMENT_XML_TOO_LARGE, MAX_DOCUMENT_XML_BYTES } from '../frontend/intake/docx';
import { coreXml, docxBytes, para, table, textBox } from '../frontend/intake/fixtures/docxWriter';
import { buildPdf } from '../frontend/intake/fixtures/pdfWriter';
import { thesisBlocks, thesisDocx, thesisPdf } from '../frontend/intake/fixtures/thesis';
import { universityBody, universityStyles } from '../frontend/intake/fixtures/universityTemplate';
import { zipBombDocx } from '../frontend/intake/fixtures/zipBomb';

const args = Object.fromEntries(
  process.argv.slice(2).reduce<[string, number][]>((pairs, arg, i, all) => {
    if (arg.startsWith('--')) pairs.push([arg.slice(2), Number(all[i + 1])]);
    return pairs;
  }, []),
);
const COUNTS = { docx: args.docx ?? 10_000, pdf: args.pdf ?? 2_000 };
const SEED = args.seed ?? 1;
const PAGES = args.pages ?? 4;
/** A reading still running after this long is a hang. */
const HANG_MS = 60_000;

/** The readers' own messages: exact texts, and the two that carry a detail. */
const OWN_MESSAGES = new Set([
  '只支持 .docx 与 .pdf（.doc 请先另存为 .docx）',
  '这是旧版 .doc 格式，请用 Word 另存为 .docx 后再上传',
  '文件超过 50 MB，请压缩图片后重试',
  '文档结构损坏，Word 也无法正常打开，请重新导出',
  '没有读到任何段落，请确认文档不是纯图片或扫描件',
  DOCUMENT_XML_TOO_LARGE,
  '不是 PDF 文件',
  '文件超过 50 MB，请压缩后重试',
  '没能从 PDF 里还原出段落，请改用 Word 版',
]);
const SCANNED =
  /^这份 PDF 没有可用文字层（共 \d+ 页，仅 \d+ 个文字片段），多为扫描件。请上传 Word 版或做过 OCR 的 PDF。$/;
/** Errors the PDF library raises for files it cannot open, with its own message. */
const LIBRARY_ERRORS = new Set([
  'InvalidPDFException',
  'PasswordException',
  'MissingPDFException',
  'UnexpectedResponseException',
  'UnknownErrorException',
  'FormatError',
]);
/** The script engine's own wording, which no user should see, whoever passes it on. */
const ENGINE_TEXT =
  /Cannot read prop|Cannot set prop|is not a function|is not defined|is not iterable|Maximum call stack|Invalid (typed )?array length|out of memory|undefined|null/i;

type Sorted = 'result' | 'own message' | 'unpacking message' | 'library message' | 'finding';

function sort(outcome: CaseOutcome): [Sorted, string] {
  if (outcome.kind === 'result') return ['result', 'result'];
  if (outcome.kind === 'bad-result') return ['finding', `malformed result: ${outcome.message}`];
  const message = outcome.message ?? '';
  if (OWN_MESSAGES.has(message)) return ['own message', message];
  if (SCANNED.test(message)) return ['own message', '这份 PDF 没有可用文字层（…）'];
  if (ENGINE_TEXT.test(message) || !message) return ['finding', `${outcome.name}: ${message.slice(0, 160)}`];
  if (message.startsWith('文件无法解包：') && message.length > '文件无法解包：'.length) {
    return ['unpacking message', message.replace(/\s*[(:].*$/, ' …').replace(/\d+/g, 'N')];
  }
  if (outcome.seed.endsWith('.pdf') && LIBRARY_ERRORS.has(outcome.name ?? '')) {
    return ['library message', `${outcome.name}: ${message.replace(/\d+/g, 'N').slice(0, 80)}`];
  }
  return ['finding', `${outcome.name}: ${message.slice(0, 160)}`];
}

async function writeSeeds(dir: string): Promise<{ url: string; name: string }[]> {
  const made: [string, Uint8Array][] = [
    [
      'headings.docx',
      await docxBytes(
        para('基于知识图谱的推荐系统') +
          para('第一章 绪论', { style: '1' }) +
          para('一、研究背景') +
          table([
            ['变量', '定义'],
            ['', 'x'],
          ]) +
          para('参考文献') +
          para('[1] 张三. 推荐系统研究[J]. 2020.'),
      ),
    ],
    [
      'template.docx',
      await docxBytes(universityBody + `<w:p><w:r><w:t>图 1</w:t>${textBox(para('框内文字'))}</w:r></w:p>`, {
        styles: universityStyles,
        core: coreXml('学位论文'),
      }),
    ],
    ['thesis-20.docx', await thesisDocx(thesisBlocks(20, 3))],
    ['thesis-20.pdf', thesisPdf(thesisBlocks(20, 3))],
    [
      'columns.pdf',
      buildPdf([
        {
          texts: [
            ...Array.from({ length: 25 }, (_, i) => ({ x: 50, y: 780 - i * 14, text: `左栏第${i}行 left` })),
            ...Array.from({ length: 25 }, (_, i) => ({ x: 320, y: 780 - i * 14, text: `右栏第${i}行 right` })),
          ],
          images: 1,
        },
      ]),
    ],
    [
      'cmap.pdf',
      buildPdf(
        [{ texts: Array.from({ length: 24 }, (_, i) => ({ x: 50, y: 780 - i * 14, text: `第${i}行中文正文` })) }],
        { predefinedCMap: true },
      ),
    ],
    ['locked.pdf', buildPdf([{ texts: [{ x: 50, y: 700, text: 'secret' }] }], { encrypted: true })],
  ];
  for (const [name, bytes] of made) await writeFile(join(dir, name), bytes);
  const corpus = (names: string[]) =>
    names.filter((f) => existsSync(`.corpus/${f}`)).map((f) => ({ url: `/corpus/${f}`, name: f.split('/')[1] }));
  if (!existsSync('.corpus/docx')) console.log('corpus not fetched (.corpus/): fuzzing generated seeds only');
  return [
    ...made.map(([name]) => ({ url: `/files/${name}`, name })),
    ...corpus([
      'docx/dds-performance-benchmarking.docx',
      'docx/pscan-chip-readme.docx',
      'docx/carroll-looking-glass-ch1.docx',
      'docx/lib3mf-spec.docx',
      'docx/openni-user-guide.docx',
      'docx/mammoth-footnotes.docx',
      'docx/mammoth-text-box.docx',
      'docx/mammoth-strict-format.docx',
      'docx/cdigidoc-programmers-guide.docx',
      'docx/previsat-user-manual-en.docx',
    ]),
    ...corpus([
      'pdf/elsarticle-5p-sample.pdf',
      'pdf/acmart-sigconf-sample.pdf',
      'pdf/revtex-aps-sample.pdf',
      'pdf/apa7-long-sample.pdf',
      'pdf/shattered-image-only.pdf',
    ]),
  ];
}

async function main() {
  if (!existsSync('dist/index.html')) throw new Error('build the front end first (npx vite build)');
  const started = Date.now();
  const server = await servePage('bench/intake/fuzz', 'fuzz');
  const browser = await launch({ open: false });
  const seeds = await writeSeeds(server.filesDir);
  await writeFile(join(server.filesDir, 'bomb.docx'), zipBombDocx(MAX_DOCUMENT_XML_BYTES / 2 ** 20 + 16));
  const docxSeeds = seeds
    .map((s, i) => [s, i] as const)
    .filter(([s]) => s.name.endsWith('.docx'))
    .map(([, i]) => i);
  const pdfSeeds = seeds
    .map((s, i) => [s, i] as const)
    .filter(([s]) => s.name.endsWith('.pdf'))
    .map(([, i]) => i);

  const openPage = async (): Promise<Page> => {
    const page = await browser.context.newPage();
    await page.goto(`${server.origin}/fuzz/`);
    await page.waitForFunction(() => 'fuzz' in window);
    await page.evaluate(
      (list) => (window as unknown as { fuzz: { loadSeeds(l: unknown): Promise<number> } }).fuzz.loadSeeds(list),
      seeds,
    );
    return page;
  };

  // Cases in a fixed order: each one's seed file and mutation depend only on its number and SEED.
  const cases = [
    ...Array.from({ length: COUNTS.docx }, (_, n) => ({ kind: 'docx' as const, n })),
    ...Array.from({ length: COUNTS.pdf }, (_, n) => ({ kind: 'pdf' as const, n })),
  ];
  const tally = { docx: new Map<string, number>(), pdf: new Map<string, number>() };
  const findings: string[] = [];
  const slowest = { docx: 0, pdf: 0 };
  let next = 0;

  async function worker() {
    let page = await openPage();
    for (let c = next++; c < cases.length; c = next++) {
      const { kind, n } = cases[c];
      const pool = kind === 'docx' ? docxSeeds : pdfSeeds;
      const caseSeed = (SEED * 1_000_003 + c * 7919) >>> 0;
      const seedIndex = pool[caseSeed % pool.length];
      const label = `${kind} #${n} (seed file ${seeds[seedIndex].name}, case seed ${caseSeed})`;
      let timer: NodeJS.Timeout | undefined;
      const hang = new Promise<'hang'>((resolve) => (timer = setTimeout(() => resolve('hang'), HANG_MS)));
      const run = page.evaluate(
        ([s, cs]) =>
          (
            window as unknown as { fuzz: { runCase(s: number, c: number, m: boolean): Promise<CaseOutcome> } }
          ).fuzz.runCase(s, cs, true),
        [seedIndex, caseSeed] as const,
      );
      const outcome = await Promise.race([run.catch((e: Error) => `crash: ${e.message.split('\n')[0]}`), hang]);
      clearTimeout(timer);
      let sorted: [Sorted, string];
      if (typeof outcome === 'string') {
        sorted = ['finding', outcome === 'hang' ? `no answer within ${HANG_MS / 1000} s` : outcome];
        await page.close().catch(() => {});
        page = await openPage();
      } else {
        sorted = sort(outcome);
        slowest[kind] = Math.max(slowest[kind], outcome.ms);
      }
      const key = `${sorted[0]} | ${sorted[1]}`;
      tally[kind].set(key, (tally[kind].get(key) ?? 0) + 1);
      if (sorted[0] === 'finding') findings.push(`${label}: ${sorted[1]}`);
      if ((c + 1) % 500 === 0)
        console.log(
          `${c + 1} / ${cases.length} cases, ${findings.length} findings, ${((Date.now() - started) / 1000).toFixed(0)} s`,
        );
    }
    await page.close();
  }

  try {
    // The zip bomb, unmutated, once: it must get its own message.
    const bombPage = await openPage();
    await bombPage.evaluate(() =>
      (window as unknown as { fuzz: { loadSeeds(l: unknown): Promise<number> } }).fuzz.loadSeeds([
        { url: '/files/bomb.docx', name: 'bomb.docx' },
      ]),
    );
    const bomb = await bombPage.evaluate(
      (i) =>
        (
          window as unknown as { fuzz: { runCase(s: number, c: number, m: boolean): Promise<CaseOutcome> } }
        ).fuzz.runCase(i, 0, false),
      seeds.length,
    );
    console.log(
      `zip bomb (${MAX_DOCUMENT_XML_BYTES / 2 ** 20 + 16} MiB inflated): ${bomb.message} in ${bomb.ms.toFixed(0)} ms`,
    );
    await bombPage.close();

    await Promise.all(Array.from({ length: PAGES }, worker));
  } finally {
    await browser.close();
    await server.close();
  }

  console.log(
    `\nseed ${SEED}: ${COUNTS.docx} .docx and ${COUNTS.pdf} PDF mutants from ${seeds.length} seed files in ${((Date.now() - started) / 1000).toFixed(0)} s`,
  );
  for (const kind of ['docx', 'pdf'] as const) {
    console.log(`\n${kind} (slowest reading ${slowest[kind].toFixed(0)} ms):`);
    for (const [key, count] of [...tally[kind]].sort((a, b) => b[1] - a[1]))
      console.log(`${String(count).padStart(7)}  ${key}`);
  }
  console.log(`\n${findings.length} findings${findings.length ? ':' : ''}`);
  for (const f of findings.slice(0, 50)) console.log(`  ${f}`);
  process.exitCode = findings.length ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
