/**
 * `make run`'s script (scripts/run.sh) ended by a signal sent to it alone, as `timeout`, a process
 * manager or a closed terminal send it: the stand-in and the client end with it. Each run gets a
 * network of its own, held open by a process of the test, so that its fixed ports 5183 and 5184 meet
 * neither the browser tests' servers nor another run, and so that every process of the run, and
 * every port it left open, can be found there after the script has ended.
 */
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readlinkSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const hasNamespaces = spawnSync('unshare', ['-rn', 'true']).status === 0;
const hasShell =
  existsSync('shell/build/inkwhirl') &&
  ['Xvfb', 'dbus-daemon'].every((tool) => spawnSync('which', [tool]).status === 0);

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls `ready` until it holds; after `timeoutMs` fails with what `what` tells of the last try. */
async function until(ready: () => Promise<boolean>, timeoutMs: number, what: () => string): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!(await ready())) {
    if (Date.now() > deadline) throw new Error(`${what()}: not after ${timeoutMs} ms`);
    await pause(100);
  }
}

/** The exit of a process, or null when it has not ended within `timeoutMs`. */
function exitOf(
  child: ChildProcess,
  timeoutMs: number,
): Promise<{ code: number | null; signal: string | null } | null> {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) {
      resolve({ code: child.exitCode, signal: child.signalCode });
      return;
    }
    const timer = setTimeout(() => resolve(null), timeoutMs);
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal });
    });
  });
}

/** A network namespace with its loopback up, kept open by one sleeping process until `close`. */
class Network {
  private constructor(
    private readonly holder: ChildProcess,
    readonly id: string,
  ) {}

  static async open(): Promise<Network> {
    const holder = spawn('unshare', ['-rn', 'sh', '-c', 'ip link set lo up && echo up && exec sleep 600'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    await new Promise<void>((resolve, reject) => {
      holder.stdout!.once('data', () => resolve());
      holder.once('exit', (code) => reject(new Error(`unshare ended with ${code}`)));
    });
    return new Network(holder, readlinkSync(`/proc/${holder.pid}/ns/net`));
  }

  /** Starts a command inside; it is the process the test gets (nsenter execs it without a fork). */
  spawn(command: string[], env: NodeJS.ProcessEnv, output: string[] = []): ChildProcess {
    const child = spawn('nsenter', ['-t', String(this.holder.pid), '-U', '-n', '--preserve-credentials', ...command], {
      env,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    child.stdout!.on('data', (chunk: Buffer) => output.push(chunk.toString()));
    child.stderr!.on('data', (chunk: Buffer) => output.push(chunk.toString()));
    return child;
  }

  /** Runs a shell command inside and gives its standard output, or null when it fails. */
  async sh(script: string): Promise<string | null> {
    const output: string[] = [];
    const child = this.spawn(['sh', '-c', script], process.env, output);
    // 'close' comes once the output has been read to its end, after 'exit'.
    const code = await new Promise<number | null>((resolve) => child.once('close', resolve));
    return code === 0 ? output.join('') : null;
  }

  /** The command lines of every process inside but the holder. */
  processes(): string[] {
    const found: string[] = [];
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      if (pid === String(this.holder.pid)) continue;
      try {
        if (readlinkSync(`/proc/${pid}/ns/net`) !== this.id) continue;
        found.push(`${pid}: ${readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ').trim()}`);
      } catch {
        // Ended meanwhile, or not ours to look at.
      }
    }
    return found;
  }

  /** The ports of 5183 and 5184 that something inside listens on. */
  async listening(): Promise<string[]> {
    const table = await this.sh('ss -Hltn');
    if (table === null) throw new Error('ss failed');
    return ['5183', '5184'].filter((port) => new RegExp(`:${port}\\s`).test(table));
  }

  /** Ends every process inside, the holder last, so that a run that failed leaves nothing behind. */
  async close(): Promise<void> {
    for (const entry of this.processes()) {
      try {
        process.kill(Number(entry.slice(0, entry.indexOf(':'))), 'SIGKILL');
      } catch {
        // Ended meanwhile.
      }
    }
    this.holder.kill('SIGKILL');
    await exitOf(this.holder, 5000);
  }
}

/** The exit code a signal's trap gives. */
const TRAP_CODES = { SIGINT: 130, SIGTERM: 143, SIGHUP: 129 } as const;
type Signal = keyof typeof TRAP_CODES;

let scratch: string;
/** The X server and the session bus of the shell's runs, as a desktop session has them. */
const session: ChildProcess[] = [];
let display = '';
let sessionBus = '';

/** Starts a server of the desktop session that prints a line once it is ready, and gives that line. */
async function startSessionServer(command: string[]): Promise<string> {
  const server = spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'ignore'] });
  session.push(server);
  let told = '';
  server.stdout!.on('data', (chunk: Buffer) => (told += chunk.toString()));
  await until(
    async () => told.endsWith('\n'),
    30_000,
    () => `${command[0]} has not told where it listens`,
  );
  return told.trim();
}

beforeAll(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'lw-run-'));
  if (!hasShell || !hasNamespaces) return;
  display = `:${await startSessionServer(['Xvfb', '-displayfd', '1', '-noreset', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'])}`;
  // Without a session bus the toolkit would launch one for the display, which outlives the run as
  // the display's own; a desktop session has one, and so have these runs, outside their network.
  sessionBus = await startSessionServer([
    'dbus-daemon',
    '--session',
    '--nofork',
    `--address=unix:path=${join(scratch, 'bus')}`,
    '--print-address=1',
  ]);
});

afterAll(async () => {
  for (const server of session.reverse()) {
    server.kill('SIGTERM');
    await exitOf(server, 10_000);
  }
  rmSync(scratch, { recursive: true, force: true });
});

/** What the client of a run needs: a display for the shell or none for the page server, and a home of its own. */
function runEnv(withDisplay: boolean): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: scratch, XDG_DATA_HOME: join(scratch, 'data') };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  delete env.XAUTHORITY;
  if (withDisplay) Object.assign(env, { DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: sessionBus });
  else delete env.DBUS_SESSION_BUS_ADDRESS;
  return env;
}

/** A run of the script inside `network`, up once its client and the stand-in answer. */
async function startRun(network: Network, withDisplay: boolean, output: string[]): Promise<ChildProcess> {
  const script = network.spawn(['bash', 'scripts/run.sh'], runEnv(withDisplay), output);
  // The page server answers on 5183; the shell shows its page once the page's first requests reach the stand-in.
  const up = withDisplay
    ? `curl -s -f --max-time 2 http://127.0.0.1:5184/__control/requests | grep -q '"/v1/'`
    : 'curl -s -o /dev/null --max-time 2 http://127.0.0.1:5183/ && ' +
      'curl -s -f -o /dev/null --max-time 2 http://127.0.0.1:5184/__control/requests';
  await until(
    async () => {
      if (script.exitCode !== null) throw new Error(`run.sh ended with ${script.exitCode}: ${output.join('')}`);
      return (await network.sh(up)) !== null;
    },
    60_000,
    () => `the run is not up: ${output.join('')}`,
  );
  return script;
}

const clients = [
  { client: 'the page server', withDisplay: false },
  ...(hasShell ? [{ client: 'the shell', withDisplay: true }] : []),
];

describe.skipIf(!hasNamespaces)('make run ended by a signal sent to its script alone', () => {
  describe.each(clients)('with $client', ({ withDisplay }) => {
    it.each<Signal>(['SIGINT', 'SIGTERM', 'SIGHUP'])(
      'ends on %s with the stand-in and the client, and frees the ports',
      async (signal) => {
        const network = await Network.open();
        const output: string[] = [];
        try {
          const script = await startRun(network, withDisplay, output);
          script.kill(signal);
          const exit = await exitOf(script, 20_000);
          expect(exit, `run.sh did not end on ${signal}: ${output.join('')}`).toEqual({
            code: TRAP_CODES[signal],
            signal: null,
          });
          expect(network.processes()).toEqual([]);
          expect(await network.listening()).toEqual([]);
        } finally {
          await network.close();
        }
      },
      120_000,
    );
  });

  it('keeps the exit code of a client that ends by itself, and ends the stand-in', async () => {
    const network = await Network.open();
    const output: string[] = [];
    try {
      // Port 5183 is taken, so the page server fails as it starts.
      const taken = network.spawn(
        ['node', '-e', 'require("net").createServer().listen(5183, "127.0.0.1", () => console.log("taken"))'],
        process.env,
        output,
      );
      await until(
        async () => output.join('').includes('taken'),
        30_000,
        () => `port 5183 not taken: ${output.join('')}`,
      );
      const script = network.spawn(['bash', 'scripts/run.sh'], runEnv(false), output);
      const exit = await exitOf(script, 60_000);
      expect(exit, output.join('')).toEqual({ code: 1, signal: null });
      expect(output.join('')).toContain('EADDRINUSE');
      expect(network.processes()).toEqual([expect.stringContaining(`${taken.pid}: node -e`)]);
      expect(await network.listening()).toEqual(['5183']);
    } finally {
      await network.close();
    }
  }, 120_000);
});
