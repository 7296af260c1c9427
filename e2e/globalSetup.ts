/** Starts the stand-in services and serves the built front end for the browser tests. */
import { existsSync } from 'node:fs';
import { serveDist } from '../scripts/serveDist';
import { createStandin } from '../standin/server';
import { buildClientFixture, CLIENT_FIXTURE_DIR } from './clientFixture/build';
import { APP_PORT, CLIENT_FIXTURE_PORT, STANDIN_PORT } from './harness';

export default async function setup() {
  if (!existsSync('dist/index.html')) {
    throw new Error('dist/ is missing: build the front end against the stand-in first (make build)');
  }
  const standin = createStandin();
  await standin.listen(STANDIN_PORT);
  await buildClientFixture();
  const servers = [serveDist(), serveDist(CLIENT_FIXTURE_DIR)];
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
