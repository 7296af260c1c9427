/**
 * How well the readers read real documents: every corpus document through `parseManuscript` in
 * Chromium, its title, chapters, sections and references set against what a careful reader finds
 * (truth.tsv beside the corpus), and its paragraphs' chapter tags against the chapter names it prints
 * (chapters.tsv beside it): the true chapters found in order among the tags, and the tags that name
 * nothing of the document (neither a chapter, a matter heading, its title nor "前置"). Then one
 * summary line per figure with its goal. Never asserts; run it after each change to a reader
 * (builds its own page; needs dist/ for the PDF library's data):
 *
 *   bash scripts/build.sh                       (or npx vite build)
 *   unshare -rn bash -c 'ip link set lo up && npm run bench:intake-quality [-- FILTER]'
 *
 * FILTER (say "docx", or "ctex") reads only the documents whose path contains it; the summary then
 * counts those alone.
 * truth.tsv is looked up as shared/corpus/truth.tsv in the working folder or any folder above it,
 * or named by LEXIWARDEN_CORPUS_TRUTH; chapters.tsv is looked up beside it.
 */
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import type { Outcome } from '../../e2e/fixtures/intake/main';
import { openPage } from '../../e2e/fixtures/intake/pages';

/** Documents with no text layer at all: refusing them is right, and their title is out of the count. */
const NO_TEXT_LAYER = new Set(['pdf/shattered-image-only.pdf']);
/** Papers set in two columns, where a heading read across the gutter shows as a foreign tag. */
const TWO_COLUMN = new Set([
  'pdf/acmart-sigconf-sample.pdf',
  'pdf/revtex-aps-sample.pdf',
  'pdf/elsarticle-5p-sample.pdf',
  'pdf/tugboat-author-guide.pdf',
]);
/** The chapter tag of what stands before the first chapter. */
const FRONT_MATTER = '前置';
/** Chapter tags are heading texts cut to this many characters. */
const TAG_LENGTH = 40;

interface Truth {
  file: string;
  /** "-" where the document has no title and the reader should fall back to the file name. */
  title: string;
  chapters: number;
  sections: number;
  references: number;
  /** The chapter headings as printed, in order (chapters.tsv). */
  chapterNames: string[];
  /** The matter headings a reader may also tag (chapters.tsv). */
  matter: string[];
}

interface Got {
  title: string;
  chapters: number;
  sections: number;
  references: number;
  /** The paragraphs' chapter tags, each once, in order of first use. */
  tags: string[];
}

interface Row extends Truth {
  got: Got | { refused: string };
}

function findTruth(): string {
  if (process.env.LEXIWARDEN_CORPUS_TRUTH) return process.env.LEXIWARDEN_CORPUS_TRUTH;
  for (let dir = resolve('.'); ; dir = dirname(dir)) {
    const candidate = join(dir, 'shared/corpus/truth.tsv');
    if (existsSync(candidate)) return candidate;
    if (dirname(dir) === dir) throw new Error('truth.tsv not found: set LEXIWARDEN_CORPUS_TRUTH');
  }
}

/** The rows of a TSV file as records keyed by its header's column names. */
function readTsv(path: string): Record<string, string>[] {
  const [header, ...lines] = readFileSync(path, 'utf8').split('\n').filter(Boolean);
  const columns = header.split('\t');
  return lines.map((line) => Object.fromEntries(line.split('\t').map((cell, k) => [columns[k], cell])));
}

const listOf = (cell: string | undefined) => (cell ?? '').split(' | ').filter(Boolean);

function readTruth(path: string): Truth[] {
  const chapters = new Map(readTsv(join(dirname(path), 'chapters.tsv')).map((cells) => [cells.file, cells]));
  return readTsv(path).map((cells) => ({
    file: cells.file,
    title: cells.title,
    chapters: Number(cells.chapters),
    sections: Number(cells.sections),
    references: Number(cells.references),
    chapterNames: listOf(chapters.get(cells.file)?.chapters),
    matter: listOf(chapters.get(cells.file)?.matter),
  }));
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

/** Chapter names compare as titles do, without any blank (text layers differ in the blanks they keep). */
const nameKey = (text: string) => normalise(text).replace(/\s/g, '');

/** Whether a chapter tag is `name`, or `name` cut to the tag's length. */
function tagNames(tag: string, name: string): boolean {
  const [t, n] = [nameKey(tag), nameKey(name)];
  return t === n || (tag.length >= TAG_LENGTH && n.startsWith(t));
}

/** How many of the true chapters stand in order among the tags, and the tags that name nothing known. */
function chapterNames(row: Row): { found: number; foreign: string[] } {
  const tags = 'refused' in row.got ? [] : row.got.tags;
  let found = 0;
  let from = 0;
  for (const name of row.chapterNames) {
    const at = tags.findIndex((tag, k) => k >= from && tagNames(tag, name));
    if (at < 0) continue;
    found++;
    from = at + 1;
  }
  const known = [...row.chapterNames, ...row.matter, row.title];
  const foreign = tags.filter((tag) => tag !== FRONT_MATTER && !known.some((name) => tagNames(tag, name)));
  return { found, foreign };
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
              tags: [...new Set(outcome.value.paragraphs.map((p) => p.chapter))],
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

  console.log(
    `${'document'.padEnd(40)}${'chapters'.padEnd(11)}${'names'.padEnd(11)}${'foreign'.padEnd(9)}` +
      `${'sections'.padEnd(11)}${'refs'.padEnd(11)}title`,
  );
  let titles = 0;
  let titled = 0;
  let chapters = 0;
  let worstChapterMiss = 0;
  let sections = 0;
  let references = 0;
  let named = 0;
  let foreignTags = 0;
  const foreignOnTwoColumns: string[] = [];
  const foreignShown: string[] = [];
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
    const names = chapterNames(row);
    const namesOk = names.found === row.chapterNames.length;
    if (namesOk) named++;
    foreignTags += names.foreign.length;
    if (names.foreign.length > 0 && TWO_COLUMN.has(row.file)) foreignOnTwoColumns.push(row.file);
    if (names.foreign.length > 0) {
      foreignShown.push(`${row.file}: ${names.foreign.map((tag) => JSON.stringify(tag)).join(', ')}`);
    }
    const shown =
      'refused' in row.got
        ? `refused: ${row.got.refused.slice(0, 30)}`
        : `${JSON.stringify(row.got.title.slice(0, 50))}${title === false ? ` ≠ ${JSON.stringify(row.title)}` : ''}`;
    console.log(
      `${row.file.padEnd(40)}${figure(got.chapters, row.chapters, chaptersOk)}` +
        `${figure(names.found, row.chapterNames.length, namesOk)}${`${mark(names.foreign.length === 0)} ${names.foreign.length}`.padEnd(9)}` +
        `${figure(got.sections, row.sections, sectionsOk)}` +
        `${figure(got.references, row.references, referencesOk)}${mark(title)} ${shown}`,
    );
  }
  const n = rows.length;
  console.log('');
  console.log(
    `titles right                        ${titles} of ${titled}   (goal: all but the two whose title is a picture)`,
  );
  console.log(`chapters exact                      ${chapters} of ${n}   (goal ≥ 30)`);
  console.log(`chapters, largest miss              ${worstChapterMiss}        (goal ≤ 2)`);
  console.log(`chapter names all found in order    ${named} of ${n}   (goal ≥ 30)`);
  console.log(
    `foreign chapter tags                ${foreignTags}        (goal: none on two-column papers: ${foreignOnTwoColumns.length ? foreignOnTwoColumns.join(', ') : 'none'})`,
  );
  console.log(`sections within ±10 %               ${sections} of ${n}   (goal ≥ 16)`);
  console.log(`references exact or within ±10 %    ${references} of ${n}   (goal ≥ 21)`);
  if (foreignShown.length > 0) console.log(`\nforeign chapter tags\n${foreignShown.join('\n')}`);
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
