/**
 * Speed and memory of the manuscript readers in Chromium, on the corpus and on a generated 300-page
 * thesis. Every figure is a ratio to a baseline measured in the same run, side by side:
 *   .docx: our reader ÷ the floor (JSZip + DOMParser of word/document.xml alone; goal ≤ 1.15)
 *          and ÷ a well-known peer extracting raw text from the same file (goal < 1);
 *   PDF:   our reader ÷ the floor (the library's text content and operator lists alone; goal ≤ 1.08);
 *   no file above 1.30 to its floor;
 *   and the peak script heap while a 50 MB .docx is read.
 * Never asserts; run by hand after building the front end and fetching the corpus:
 *
 *   LEXIWARDEN_SERVICE_ORIGIN=http://127.0.0.1:5184 npx vite build
 *   bash ../shared/corpus/fetch.sh .corpus
 *   npx tsx bench/intake/bench.ts [rounds] [docx|pdf]   (rounds per file, default 7; one reader alone)
 */
import { existsSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { openPage } from '../../e2e/fixtures/intake/pages';
import { thesisBlocks, thesisDocx, thesisPdf } from '../../frontend/intake/fixtures/thesis';
import type { Measure } from './page/main';

const rounds = Number(process.argv[2] ?? 7);
const only = process.argv[3];
const CORPUS_DOCX = [
  'openni-user-guide',
  'dds-performance-benchmarking',
  'cdigidoc-programmers-guide',
  'previsat-user-manual-en',
  'lib3mf-spec',
  'pscan-chip-readme',
  'carroll-looking-glass-ch1',
  'cloudcompare-user-manual',
];
const CORPUS_PDF = [
  'ctex-manual-zh',
  'lshort-zh-cn',
  'tex-impatient-zh',
  'thuthesis-example-zh',
  'bjfu-bachelor-thesis-zh',
  'acmart-sigconf-sample',
  'revtex-aps-sample',
  'elsarticle-5p-sample',
  'apa7-long-sample',
  'aastex631-sample',
  'cleanthesis-sample-en',
  'alice-in-wonderland',
];

type Bench = {
  load(url: string, name: string): Promise<void>;
  time(measure: Measure, name: string): Promise<number>;
  drop(name: string): void;
};

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (ms: number) => ms.toFixed(ms < 100 ? 1 : 0).padStart(8);
const ratio = (a: number, b: number) => (a / b).toFixed(2).padStart(6);

async function timeAll(page: Page, name: string, measures: Measure[]): Promise<Record<string, number>> {
  const samples: Record<string, number[]> = Object.fromEntries(measures.map((m) => [m, []]));
  const run = (m: Measure) =>
    page.evaluate(([mm, n]) => (window as unknown as { bench: Bench }).bench.time(mm as Measure, n), [
      m,
      name,
    ] as const);
  for (const m of measures) await run(m); // warm-up
  for (let r = 0; r < rounds; r++) {
    // Rotate the order so that drift on a shared machine spreads over every measure alike.
    for (let k = 0; k < measures.length; k++) {
      const m = measures[(k + r) % measures.length];
      samples[m].push(await run(m));
    }
  }
  return Object.fromEntries(measures.map((m) => [m, median(samples[m])]));
}

async function main() {
  if (!existsSync('dist/index.html')) throw new Error('build the front end first (npx vite build)');
  const { server, browser, close } = await openPage('bench/intake/page', 'bench', 'bench');
  const { page } = browser;
  try {
    const bench = {
      load: (url: string, name: string) =>
        page.evaluate(([u, n]) => (window as unknown as { bench: Bench }).bench.load(u, n), [url, name] as const),
    };

    const blocks = thesisBlocks(300);
    await writeFile(join(server.filesDir, 'thesis-300.docx'), await thesisDocx(blocks));
    await writeFile(join(server.filesDir, 'thesis-300.pdf'), thesisPdf(blocks));
    await writeFile(
      join(server.filesDir, 'thesis-50mb.docx'),
      await thesisDocx(blocks, { padToBytes: 50 * 1024 * 1024 }),
    );

    const haveCorpus = existsSync('.corpus/docx');
    if (!haveCorpus) console.log('corpus not fetched (.corpus/): measuring the generated thesis only');
    const docx = [
      ...(haveCorpus ? CORPUS_DOCX.map((f) => [`/corpus/docx/${f}.docx`, `${f}.docx`]) : []),
      ['/files/thesis-300.docx', 'thesis-300.docx'],
    ];
    const pdf = [
      ...(haveCorpus ? CORPUS_PDF.map((f) => [`/corpus/pdf/${f}.pdf`, `${f}.pdf`]) : []),
      ['/files/thesis-300.pdf', 'thesis-300.pdf'],
    ];
    const geo = (xs: number[]) => Math.exp(xs.reduce((s, x) => s + Math.log(x), 0) / xs.length).toFixed(2);

    if (only !== 'pdf') {
      console.log(`\n.docx, median of ${rounds} runs (ms); floor = the faster of JSZip's text and TextDecoder`);
      console.log(
        `${'file'.padEnd(34)}${'reader'.padStart(8)}${'floor'.padStart(8)}${'peer'.padStart(8)}${'÷floor'.padStart(8)}${'÷peer'.padStart(8)}`,
      );
      const docxRatios: number[][] = [];
      for (const [url, name] of docx) {
        await bench.load(url, name);
        // The peer runs in rounds of its own: the garbage it leaves would otherwise fall on the
        // measure that follows it in each round, which rotation keeps the same one.
        const t = {
          ...(await timeAll(page, name, ['docx', 'docxFloorJszip', 'docxFloorDecoder'])),
          ...(await timeAll(page, name, ['mammoth'])),
        };
        const floor = Math.min(t.docxFloorJszip, t.docxFloorDecoder);
        docxRatios.push([t.docx / floor, t.docx / t.mammoth]);
        console.log(
          `${name.padEnd(34)}${fmt(t.docx)}${fmt(floor)}${fmt(t.mammoth)}  ${ratio(t.docx, floor)}  ${ratio(t.docx, t.mammoth)}`,
        );
        await page.evaluate((n) => (window as unknown as { bench: Bench }).bench.drop(n), name);
      }
      console.log(
        `${'geometric mean'.padEnd(58)}${geo(docxRatios.map((r) => r[0])).padStart(8)}${geo(docxRatios.map((r) => r[1])).padStart(8)}`,
      );
    }
    if (only !== 'docx') {
      console.log(`\nPDF, median of ${rounds} runs (ms)`);
      console.log(`${'file'.padEnd(34)}${'reader'.padStart(8)}${'floor'.padStart(8)}${'÷floor'.padStart(8)}`);
      const pdfRatios: number[] = [];
      for (const [url, name] of pdf) {
        await bench.load(url, name);
        const t = await timeAll(page, name, ['pdf', 'pdfFloor']);
        pdfRatios.push(t.pdf / t.pdfFloor);
        console.log(`${name.padEnd(34)}${fmt(t.pdf)}${fmt(t.pdfFloor)}  ${ratio(t.pdf, t.pdfFloor)}`);
        await page.evaluate((n) => (window as unknown as { bench: Bench }).bench.drop(n), name);
      }
      console.log(`${'geometric mean'.padEnd(50)}${geo(pdfRatios).padStart(8)}`);
    }
    if (only !== 'pdf') await peakHeap(page, bench.load);
  } finally {
    await close();
  }
}

/** Peak script heap while the 50 MB .docx is read, sampled through the DevTools protocol. */
async function peakHeap(page: Page, load: (url: string, name: string) => Promise<void>) {
  const name = 'thesis-50mb.docx';
  const cdp = await page.context().newCDPSession(page);
  await load(`/files/${name}`, name);
  await cdp.send('HeapProfiler.collectGarbage');
  const usage = async () => (await cdp.send('Runtime.getHeapUsage')).usedSize;
  const buffers = async () =>
    ((await cdp.send('Runtime.getHeapUsage')) as { backingStorageSize?: number }).backingStorageSize ?? 0;
  const baseline = await usage();
  const baselineBuffers = await buffers();
  let peak = baseline;
  let peakBuffers = baselineBuffers;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      peak = Math.max(peak, await usage());
      peakBuffers = Math.max(peakBuffers, await buffers());
      await new Promise((r) => setTimeout(r, 5));
    }
  })();
  const ms = await page.evaluate((n) => (window as unknown as { bench: Bench }).bench.time('docx', n), name);
  sampling = false;
  await sampler;
  await cdp.send('HeapProfiler.collectGarbage');
  const after = await usage();
  const mb = (bytes: number) => (bytes / 2 ** 20).toFixed(1);
  console.log(
    `\n50 MB .docx (${name}): read in ${ms.toFixed(0)} ms; script heap ${mb(baseline)} MB before (file loaded), ` +
      `peak ${mb(peak)} MB (+${mb(peak - baseline)} MB), ${mb(after)} MB after GC; ` +
      `array buffers outside the heap peak +${mb(peakBuffers - baselineBuffers)} MB`,
  );
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
