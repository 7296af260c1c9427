/**
 * How well the readers read real documents: every corpus document through `parseManuscript` in
 * Chromium, its title, chapters, sections and references set against what a careful reader finds
 * (truth.tsv beside the corpus), then one summary line per field with its goal. Never asserts; run
 * it after each change to a reader (builds its own page; needs dist/ for the PDF library's data):
 *
 *   bash scripts/build.sh                       (or npx vite build)
 *   unshare -rn bash -c 'ip link set lo up && npm run bench:intake-quality [-- FILTER]'
 *
 * FILTER (say "docx", or "ctex") reads only the documents whose path contains it; the summary then
 * counts those alone.
 * truth.tsv is looked up as shared/corpus/truth.tsv in the working folder or any folder above it,
 * or named by LEXIWARDEN_CORPUS_TRUTH.
 */
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import type { Outcome } from '../../e2e/fixtures/intake/main';
import { openPage } from '../../e2e/fixtures/intake/pages';

/** Documents with no text layer at all: refusing them is right, and their title is out of the count. */
const NO_TEXT_LAYER = new Set(['pdf/shattered-image-only.pdf']);

interface Truth {
  file: string;
  /** "-" where the document has no title and the reader should fall back to the file name. */
  title: string;
  chapters: number;
  sections: number;
  references: number;
}

interface Row extends Truth {
  got: { title: string; chapters: number; sections: number; references: number } | { refused: string };
}

function findTruth(): string {
  if (process.env.LEXIWARDEN_CORPUS_TRUTH) return process.env.LEXIWARDEN_CORPUS_TRUTH;
  for (let dir = resolve('.'); ; dir = dirname(dir)) {
    const candidate = join(dir, 'shared/corpus/truth.tsv');
    if (existsSync(candidate)) return candidate;
    if (dirname(dir) === dir) throw new Error('truth.tsv not found: set LEXIWARDEN_CORPUS_TRUTH');
  }
}

function readTruth(path: string): Truth[] {
  const [header, ...lines] = readFileSync(path, 'utf8').split('\n').filter(Boolean);
  const columns = header.split('\t');
  return lines.map((line) => {
    const cells = Object.fromEntries(line.split('\t').map((cell, k) => [columns[k], cell]));
    return {
      file: cells.file,
      title: cells.title,
      chapters: Number(cells.chapters),
      sections: Number(cells.sections),
      references: Number(cells.references),
    };
  });
}

/** Titles compare after width folding, case folding, one blank per white-space run and plain quotes. */
const normalise = (text: string) =>
  text
    .normalize('NFKC')
    .replace(/[‘’]/g, "'")
    .replace(/[“”]/g, '"')
    .replace(/[*∗†‡§¶]+$/u, '')
    .replace(/\s+/g, ' ')
    .trim()
    .toLowerCase();

const baseName = (file: string) =>
  file
    .split('/')
    .pop()!
    .replace(/\.(docx|pdf)$/i, '');

function titleRight(row: Row): boolean | undefined {
  if (NO_TEXT_LAYER.has(row.file)) return undefined;
  if ('refused' in row.got) return false;
  const expected = row.title === '-' ? baseName(row.file) : row.title;
  return normalise(row.got.title) === normalise(expected);
}

const within = (got: number, truth: number, share: number) => Math.abs(got - truth) <= truth * share;

async function readAll(truth: Truth[]): Promise<Row[]> {
  const opened = await openPage('e2e/fixtures/intake', 'intake', 'intake');
  try {
    const { page } = opened.browser;
    const rows: Row[] = [];
    for (const t of truth) {
      const outcome = await page.evaluate(
        ([url, name]) =>
          (window as unknown as { intake: { parse(u: string, n: string): Promise<Outcome> } }).intake.parse(url, name),
        [`/corpus/${t.file}`, t.file.split('/').pop()!] as const,
      );
      rows.push({
        ...t,
        got: outcome.ok
          ? {
              title: outcome.value.title,
              chapters: outcome.value.chapterCount,
              sections: outcome.value.sectionCount,
              references: outcome.value.refCount,
            }
          : { refused: outcome.message },
      });
    }
    return rows;
  } finally {
    await opened.close();
  }
}

function report(rows: Row[]) {
  const mark = (ok: boolean | undefined) => (ok === undefined ? ' ' : ok ? '✓' : '✗');
  const figure = (got: number, truth: number, ok: boolean) => `${mark(ok)} ${got}/${truth}`.padEnd(11);
  const counts = (row: Row) => ('refused' in row.got ? { chapters: 0, sections: 0, references: 0 } : row.got);

  console.log(`${'document'.padEnd(40)}${'chapters'.padEnd(11)}${'sections'.padEnd(11)}${'refs'.padEnd(11)}title`);
  let titles = 0;
  let titled = 0;
  let chapters = 0;
  let worstChapterMiss = 0;
  let sections = 0;
  let references = 0;
  for (const row of rows) {
    const got = counts(row);
    const title = titleRight(row);
    if (title !== undefined) titled++;
    if (title) titles++;
    const chaptersOk = got.chapters === row.chapters;
    if (chaptersOk) chapters++;
    worstChapterMiss = Math.max(worstChapterMiss, Math.abs(got.chapters - row.chapters));
    const sectionsOk = within(got.sections, row.sections, 0.1);
    if (sectionsOk) sections++;
    const referencesOk = within(got.references, row.references, 0.1);
    if (referencesOk) references++;
    const shown =
      'refused' in row.got
        ? `refused: ${row.got.refused.slice(0, 30)}`
        : `${JSON.stringify(row.got.title.slice(0, 50))}${title === false ? ` ≠ ${JSON.stringify(row.title)}` : ''}`;
    console.log(
      `${row.file.padEnd(40)}${figure(got.chapters, row.chapters, chaptersOk)}${figure(got.sections, row.sections, sectionsOk)}` +
        `${figure(got.references, row.references, referencesOk)}${mark(title)} ${shown}`,
    );
  }
  const n = rows.length;
  console.log('');
  console.log(`titles right                        ${titles} of ${titled}   (goal ≥ 21 of 23)`);
  console.log(`chapters exact                      ${chapters} of ${n}   (goal ≥ 18)`);
  console.log(`chapters, largest miss              ${worstChapterMiss}        (goal ≤ 2)`);
  console.log(`sections within ±10 %               ${sections} of ${n}   (goal ≥ 16)`);
  console.log(`references exact or within ±10 %    ${references} of ${n}   (goal ≥ 21)`);
}

async function main() {
  if (!existsSync('dist/pdfjs')) throw new Error('build the front end first (bash scripts/build.sh)');
  const filter = process.argv[2] ?? '';
  const truth = readTruth(findTruth()).filter((t) => t.file.includes(filter));
  const missing = truth.filter((t) => !existsSync(join('.corpus', t.file)));
  if (missing.length > 0) {
    throw new Error(`corpus not fetched (${missing.length} missing): bash ../shared/corpus/fetch.sh .corpus`);
  }
  report(await readAll(truth));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
