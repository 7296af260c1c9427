import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';

const pdfjsRoot = dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json'));

describe('the built front end', () => {
  const assets = readdirSync('dist/assets').sort();

  it('holds the index script, the style sheet, the host bridge, the PDF module and its worker, nothing else', () => {
    const patterns = [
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

  it('loads the host bridge and the PDF module only on demand', () => {
    const script = readFileSync(
      join(
        'dist/assets',
        assets.find((a) => /^index-.*\.js$/.test(a))!,
      ),
      'utf8',
    );
    const html = readFileSync('dist/index.html', 'utf8');
    expect(html).not.toMatch(/hostBridge|pdf-/);
    expect(script).toMatch(/import\(["'`][^"'`]*hostBridge-/);
    expect(script).toMatch(/import\(["'`][^"'`]*pdf-/);
  });
});
