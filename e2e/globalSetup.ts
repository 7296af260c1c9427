/** Starts the stand-in services and serves the built front end for the browser tests. */
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { build } from 'vite';
import { serveDist } from '../scripts/serveDist';
import { createStandin } from '../standin/server';
import { buildClientFixture, CLIENT_FIXTURE_DIR } from './clientFixture/build';
import { APP_PORT, CLIENT_FIXTURE_PORT, ISOLATED_RUN, STANDIN_PORT, STANDIN_URL } from './harness';

/** An isolated run builds its own copy of the app against its own stand-in port. */
async function appDir(): Promise<string> {
  if (!ISOLATED_RUN) return resolve('dist');
  const outDir = resolve(`e2e/.client-dist/app-${APP_PORT}`);
  process.env.LEXIWARDEN_SERVICE_ORIGIN = STANDIN_URL;
  // Vitest runs with NODE_ENV=test, which would give React's development build (effects twice).
  const nodeEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await build({
      configFile: resolve('vite.config.ts'),
      mode: 'production',
      logLevel: 'warn',
      build: { outDir, emptyOutDir: true },
    });
  } finally {
    process.env.NODE_ENV = nodeEnv;
  }
  return outDir;
}

export default async function setup() {
  const dist = await appDir();
  if (!existsSync(`${dist}/index.html`)) {
    throw new Error('dist/ is missing: build the front end against the stand-in first (make build)');
  }
  const standin = createStandin();
  await standin.listen(STANDIN_PORT);
  await buildClientFixture();
  const servers = [serveDist(dist), serveDist(CLIENT_FIXTURE_DIR)];
  const ports = [APP_PORT, CLIENT_FIXTURE_PORT];
  await Promise.all(
    servers.map(
      (server, k) =>
        new Promise<void>((resolve, reject) => {
          server.once('error', reject);
          server.listen(ports[k], '127.0.0.1', () => resolve());
        }),
    ),
  );
  return async () => {
    for (const server of servers) {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    }
    await standin.close();
  };
}
