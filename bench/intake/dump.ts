/**
 * Writes what the readers make of every corpus document and of the generated 300-page theses, one
 * JSON file per document (the parse time left out), so that two states of the readers can be set
 * side by side with `diff -r`. Reads in Chromium through `parseManuscript`, as the product does:
 *
 *   unshare -rn bash -c 'ip link set lo up && npx tsx bench/intake/dump.ts /tmp/before'
 *   … change the readers …
 *   unshare -rn bash -c 'ip link set lo up && npx tsx bench/intake/dump.ts /tmp/after'
 *   diff -r /tmp/before /tmp/after
 *
 * Needs dist/ (the PDF library's data) and the corpus in .corpus/ (bash ../shared/corpus/fetch.sh .corpus).
 */
import { existsSync, readdirSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Outcome } from '../../e2e/fixtures/intake/main';
import { openPage } from '../../e2e/fixtures/intake/pages';
import { thesisBlocks, thesisDocx, thesisPdf } from '../../frontend/intake/fixtures/thesis';

async function main() {
  const out = process.argv[2];
  if (!out) throw new Error('usage: npx tsx bench/intake/dump.ts OUT_DIR');
  if (!existsSync('dist/pdfjs')) throw new Error('build the front end first (bash scripts/build.sh)');
  const corpus = ['docx', 'pdf'].flatMap((kind) =>
    existsSync(join('.corpus', kind))
      ? readdirSync(join('.corpus', kind))
          .filter((name) => name.endsWith(`.${kind}`))
          .map((name) => `/corpus/${kind}/${name}`)
      : [],
  );
  if (corpus.length === 0) console.log('corpus not fetched (.corpus/): the generated theses only');

  await mkdir(out, { recursive: true });
  const opened = await openPage('e2e/fixtures/intake', 'intake', 'intake');
  try {
    const blocks = thesisBlocks(300);
    await writeFile(join(opened.server.filesDir, 'thesis-300.docx'), await thesisDocx(blocks));
    await writeFile(join(opened.server.filesDir, 'thesis-300.pdf'), thesisPdf(blocks));
    const urls = [...corpus, '/files/thesis-300.docx', '/files/thesis-300.pdf'];
    for (const url of urls) {
      const name = url.split('/').pop()!;
      const outcome = await opened.browser.page.evaluate(
        ([u, n]) =>
          (window as unknown as { intake: { parse(u: string, n: string): Promise<Outcome> } }).intake.parse(u, n),
        [url, name] as const,
      );
      const record = outcome.ok ? { ...outcome.value, parsedMs: undefined } : outcome;
      await writeFile(join(out, `${name}.json`), `${JSON.stringify(record, null, 1)}\n`);
      console.log(`${name}: ${outcome.ok ? `${outcome.value.paragraphs.length} paragraphs` : outcome.message}`);
    }
  } finally {
    await opened.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
