/** Starts the stand-in services: `tsx standin/main.ts [--port 5184] [--token <asset token>]`. */
import { createStandin } from './server';

function arg(name: string): string | undefined {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : undefined;
}

const port = Number(arg('--port') ?? 5184);
const standin = createStandin({ token: arg('--token') });
const bound = await standin.listen(port);
console.log(`standin listening on http://127.0.0.1:${bound}`);

const stop = () => void standin.close().then(() => process.exit(0));
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
