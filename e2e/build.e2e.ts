import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';

const pdfjsRoot = dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json'));

describe('the built front end', () => {
  const assets = readdirSync('dist/assets').sort();

  it('holds the index script, the style sheet, the host bridge, the two readers and the PDF worker, nothing else', () => {
    const patterns = [
      /^docx-[\w-]+\.js$/,
      /^hostBridge-[\w-]+\.js$/,
      /^index-[\w-]+\.css$/,
      /^index-[\w-]+\.js$/,
      /^pdf-[\w-]+\.js$/,
      /^pdf\.worker\.min-[\w-]+\.mjs$/,
    ];
    expect(assets).toHaveLength(patterns.length);
    for (const pattern of patterns)
      expect(
        assets.filter((a) => pattern.test(a)),
        String(pattern),
      ).toHaveLength(1);
  });

  it('has an entry page that names the script and style sheet of the same build', () => {
    const html = readFileSync('dist/index.html', 'utf8');
    const script = assets.find((a) => /^index-.*\.js$/.test(a));
    const style = assets.find((a) => /^index-.*\.css$/.test(a));
    expect(html).toContain(`src="/assets/${script}"`);
    expect(html).toContain(`href="/assets/${style}"`);
  });

  it.each(['cmaps', 'standard_fonts'])('copies the PDF library %s whole', (folder) => {
    expect(readdirSync(join('dist/pdfjs', folder)).sort()).toEqual(readdirSync(join(pdfjsRoot, folder)).sort());
  });

  it('loads the host bridge and the two readers only on demand, JSZip with the .docx reader', () => {
    const asset = (pattern: RegExp) =>
      readFileSync(
        join(
          'dist/assets',
          assets.find((a) => pattern.test(a))!,
        ),
        'utf8',
      );
    const script = asset(/^index-.*\.js$/);
    const html = readFileSync('dist/index.html', 'utf8');
    expect(html).not.toMatch(/hostBridge|pdf-|docx-/);
    for (const chunk of ['hostBridge', 'pdf', 'docx']) {
      expect(script).toMatch(new RegExp(`import\\(["'\`][^"'\`]*${chunk}-`));
    }
    // A message of JSZip's own: it is in the reader's chunk and nowhere in the index script.
    expect(asset(/^docx-.*\.js$/)).toContain('Corrupted zip');
    expect(script).not.toContain('Corrupted zip');
  });
});
