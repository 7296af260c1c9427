import { defineConfig } from 'vitest/config';
import { clientVersion } from './vite.config';

export default defineConfig({
  define: {
    __REVIEW_SERVICE_ORIGIN__: JSON.stringify('https://review.test'),
    __CLIENT_VERSION__: JSON.stringify(clientVersion),
  },
  esbuild: { jsx: 'automatic' },
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: 'unit',
          // Room for a machine shared with other builds and runs; the default 5 s fails there.
          testTimeout: 30_000,
          include: ['frontend/**/*.test.{ts,tsx}', 'standin/**/*.test.ts'],
          environment: 'jsdom',
          setupFiles: ['frontend/testSetup.ts'],
          alias: [{ find: /^pdfjs-dist$/, replacement: 'pdfjs-dist/legacy/build/pdf.mjs' }],
        },
      },
      {
        extends: true,
        test: {
          name: 'browser',
          include: ['e2e/**/*.e2e.ts'],
          environment: 'node',
          globalSetup: ['e2e/globalSetup.ts'],
          pool: 'forks',
          poolOptions: { forks: { singleFork: true } },
          testTimeout: 60_000,
          hookTimeout: 60_000,
        },
      },
    ],
  },
});
