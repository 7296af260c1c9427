import { cpSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { defineConfig, type Plugin } from 'vite';

/** Production origin of the review service; the run and test scripts build against the local stand-in. */
export const DEFAULT_SERVICE_ORIGIN = 'https://review.lexiwarden.cn';
const serviceOrigin = (process.env.LEXIWARDEN_SERVICE_ORIGIN || DEFAULT_SERVICE_ORIGIN).replace(/\/+$/, '');
/** The client's version: package.json's, the one place it is written for the front end. */
export const clientVersion: string = JSON.parse(readFileSync(new URL('package.json', import.meta.url), 'utf8')).version;

/** Copies the PDF library's packed CMaps and standard fonts to dist/pdfjs/. */
function pdfjsData(): Plugin {
  const root = dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json'));
  return {
    name: 'pdfjs-data',
    apply: 'build',
    writeBundle(options) {
      const out = options.dir ?? 'dist';
      for (const folder of ['cmaps', 'standard_fonts']) {
        cpSync(join(root, folder), join(out, 'pdfjs', folder), { recursive: true });
      }
    },
  };
}

export default defineConfig({
  root: 'frontend',
  base: '/',
  publicDir: false,
  define: {
    __REVIEW_SERVICE_ORIGIN__: JSON.stringify(serviceOrigin),
    __CLIENT_VERSION__: JSON.stringify(clientVersion),
  },
  esbuild: { jsx: 'automatic' },
  plugins: [pdfjsData()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2022',
    modulePreload: false,
    assetsInlineLimit: 0,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
});
