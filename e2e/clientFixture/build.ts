/** Builds the client fixture page into e2e/.client-dist against the stand-in. */
import { resolve } from 'node:path';
import { build } from 'vite';
import { STANDIN_PORT, STANDIN_URL } from '../harness';

export const CLIENT_FIXTURE_DIR = resolve(`e2e/.client-dist/${STANDIN_PORT}`);

export async function buildClientFixture(): Promise<void> {
  await build({
    configFile: false,
    logLevel: 'warn',
    root: resolve('e2e/clientFixture'),
    define: { __REVIEW_SERVICE_ORIGIN__: JSON.stringify(STANDIN_URL) },
    build: { outDir: CLIENT_FIXTURE_DIR, emptyOutDir: true, modulePreload: false },
  });
}
