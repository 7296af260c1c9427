import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';

const pdfjsRoot = dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json'));
/** The most the index script may weigh: the first view and what it needs, nothing more. */
const INDEX_SCRIPT_MAX_BYTES = 300_000;

describe('the built front end', () => {
  const assets = readdirSync('dist/assets').sort();
  const html = readFileSync('dist/index.html', 'utf8');
  const read = (asset: string) => readFileSync(join('dist/assets', asset), 'utf8');
  const scripts = assets.filter((a) => /\.m?js$/.test(a));
  const only = (pattern: RegExp) => {
    const found = assets.filter((a) => pattern.test(a));
    expect(found, String(pattern)).toHaveLength(1);
    return found[0];
  };

  it('holds one each of the index script, the style sheet, the host bridge, the two readers and the PDF worker', () => {
    for (const pattern of [
      /^docx-[\w-]+\.js$/,
      /^hostBridge-[\w-]+\.js$/,
      /^index-[\w-]+\.css$/,
      /^index-[\w-]+\.js$/,
      /^pdf-[\w-]+\.js$/,
      /^pdf\.worker\.min-[\w-]+\.mjs$/,
    ])
      only(pattern);
  });

  it('holds only scripts and style sheets that the entry page reaches', () => {
    const reached = new Set<string>();
    const pending = [html];
    while (pending.length > 0) {
      const text = pending.pop()!;
      for (const asset of assets)
        if (!reached.has(asset) && text.includes(asset)) {
          reached.add(asset);
          pending.push(read(asset));
        }
    }
    expect(assets.filter((a) => !/\.(m?js|css)$/.test(a))).toEqual([]);
    expect(assets.filter((a) => !reached.has(a))).toEqual([]);
  });

  it('has an entry page that names the script and style sheet of the same build', () => {
    expect(html).toContain(`src="/assets/${only(/^index-.*\.js$/)}"`);
    expect(html).toContain(`href="/assets/${only(/^index-.*\.css$/)}"`);
  });

  it.each(['cmaps', 'standard_fonts'])('copies the PDF library %s whole', (folder) => {
    expect(readdirSync(join('dist/pdfjs', folder)).sort()).toEqual(readdirSync(join(pdfjsRoot, folder)).sort());
  });

  it.each(['hostBridge', 'pdf', 'docx'])('loads the %s module only on demand', (name) => {
    expect(html).not.toContain(`${name}-`);
    const statically = new RegExp(`(from|import)\\s*["'\`]\\./${name}-`);
    const dynamically = new RegExp(`import\\(["'\`]\\./${name}-`);
    expect(scripts.filter((s) => statically.test(read(s)))).toEqual([]);
    expect(scripts.some((s) => dynamically.test(read(s)))).toBe(true);
  });

  it('keeps JSZip in the .docx reader and out of the index script', () => {
    // A message of JSZip's own.
    expect(read(only(/^docx-.*\.js$/))).toContain('Corrupted zip');
    expect(read(only(/^index-.*\.js$/))).not.toContain('Corrupted zip');
  });

  it(`keeps the index script within ${INDEX_SCRIPT_MAX_BYTES} bytes and loads every other script on demand`, () => {
    const index = only(/^index-.*\.js$/);
    expect(statSync(join('dist/assets', index)).size).toBeLessThanOrEqual(INDEX_SCRIPT_MAX_BYTES);
    expect(read(index)).not.toMatch(/(from|import)\s*["'`]\.\//);
  });
});
