/** Starts the stand-in services and serves the built front end for the browser tests. */
import { existsSync } from 'node:fs';
import { serveDist } from '../scripts/serveDist';
import { createStandin } from '../standin/server';
import { APP_PORT, STANDIN_PORT } from './harness';

export default async function setup() {
  if (!existsSync('dist/index.html')) {
    throw new Error('dist/ is missing: build the front end against the stand-in first (make build)');
  }
  const standin = createStandin();
  await standin.listen(STANDIN_PORT);
  const app = serveDist();
  await new Promise<void>((resolve, reject) => {
    app.once('error', reject);
    app.listen(APP_PORT, '127.0.0.1', () => resolve());
  });
  return async () => {
    app.closeAllConnections();
    await new Promise((resolve) => app.close(resolve));
    await standin.close();
  };
}
