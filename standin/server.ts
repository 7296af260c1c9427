/**
 * Local stand-in for the review service and the asset service, on loopback only.
 * Tests steer it through /__control/* and read back the requests it received.
 */
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { assetRoutes } from './assets';
import type { LoggedRequest, ScriptedAnswer, StandinOptions } from './control';
import { isRecord, json, type Route, type StandinReply } from './http';
import { normsRoutes } from './norms';
import { createReviewStore, reviewRoutes } from './reviews';
import { theoryRoutes } from './theory';

// The desktop shell's own pages: its own scheme on Linux, its virtual host on Windows.
const PAGE_ORIGINS = new Set(['app://localhost', 'http://app.localhost']);

function allowedOrigin(origin: string | undefined): string | undefined {
  if (!origin) return undefined;
  if (PAGE_ORIGINS.has(origin)) return origin;
  return /^http:\/\/(127\.0\.0\.1|localhost)(:\d+)?$/.test(origin) ? origin : undefined;
}

function corsHeaders(origin: string | undefined): Record<string, string> {
  const allowed = allowedOrigin(origin);
  if (!allowed) return {};
  return {
    'Access-Control-Allow-Origin': allowed,
    'Access-Control-Allow-Methods': 'GET, POST, DELETE, PUT, OPTIONS',
    'Access-Control-Allow-Headers': 'Content-Type, X-Device-Id, Idempotency-Key, Authorization, Accept',
    'Access-Control-Expose-Headers': 'Content-Disposition',
    'Access-Control-Max-Age': '600',
    Vary: 'Origin',
  };
}

function matchRoute(
  routes: Route[],
  method: string,
  path: string,
): { route: Route; params: Record<string, string> } | undefined {
  const parts = path.split('/');
  for (const route of routes) {
    if (route.method !== method) continue;
    const pattern = route.pattern.split('/');
    if (pattern.length !== parts.length) continue;
    const params: Record<string, string> = {};
    const ok = pattern.every((seg, i) => {
      if (seg.startsWith(':')) {
        try {
          params[seg.slice(1)] = decodeURIComponent(parts[i]);
        } catch {
          return false;
        }
        return parts[i] !== '';
      }
      return seg === parts[i];
    });
    if (ok) return { route, params };
  }
  return undefined;
}

async function readBody(req: IncomingMessage): Promise<unknown> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  const text = Buffer.concat(chunks).toString('utf8');
  if (text === '') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

function writeReply(res: ServerResponse, reply: StandinReply, cors: Record<string, string>): void {
  // Answers are never cached: tests script successive answers of the same address.
  const headers: Record<string, string> = { ...cors, 'Cache-Control': 'no-store' };
  let payload: Buffer | string = '';
  if (reply.body instanceof Uint8Array || typeof reply.body === 'string') {
    payload = typeof reply.body === 'string' ? reply.body : Buffer.from(reply.body);
    headers['Content-Type'] = reply.contentType ?? 'text/plain; charset=utf-8';
  } else if (reply.body !== undefined) {
    payload = JSON.stringify(reply.body);
    headers['Content-Type'] = reply.contentType ?? 'application/json; charset=utf-8';
  } else if (reply.contentType) {
    headers['Content-Type'] = reply.contentType;
  }
  for (const [name, value] of Object.entries(reply.headers ?? {})) {
    const existing = Object.keys(headers).find((h) => h.toLowerCase() === name.toLowerCase());
    if (existing) delete headers[existing];
    if (value !== null) headers[name] = value;
  }
  res.writeHead(reply.status, headers);
  res.end(payload);
}

export interface Standin {
  server: Server;
  listen(port: number): Promise<number>;
  close(): Promise<void>;
}

export function createStandin(options: StandinOptions = {}): Standin {
  const store = createReviewStore();
  const routes: Route[] = [...reviewRoutes(store), ...normsRoutes, ...assetRoutes(options), ...theoryRoutes];
  let overrides: ScriptedAnswer[] = [];
  let log: LoggedRequest[] = [];
  const hanging = new Set<ServerResponse>();

  const releaseHanging = () => {
    for (const res of hanging) res.destroy();
    hanging.clear();
  };

  const control = (method: string, path: string, body: unknown): StandinReply | undefined => {
    const data = isRecord(body) ? body : {};
    if (method === 'POST' && path === '/__control/reset') {
      overrides = [];
      log = [];
      releaseHanging();
      store.reset();
      return json(200, { ok: true });
    }
    if (method === 'POST' && path === '/__control/next') {
      if (typeof data.route !== 'string') return json(400, { message: 'route is required' });
      overrides.push({
        ...(data as unknown as ScriptedAnswer),
        times: typeof data.times === 'number' ? data.times : 1,
      });
      return json(200, { ok: true });
    }
    if (method === 'GET' && path === '/__control/requests') return json(200, log);
    if (method === 'POST' && path === '/__control/seed') {
      const reviews = Array.isArray(data.reviews) ? data.reviews : [];
      store.seed(reviews, typeof data.deviceId === 'string' ? data.deviceId : undefined);
      return json(200, { ok: true, count: reviews.length });
    }
    if (method === 'POST' && path === '/__control/config') {
      store.configure(data);
      if (typeof data.token === 'string') options.token = data.token || undefined;
      return json(200, { ok: true });
    }
    return undefined;
  };

  const server = createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    const method = req.method ?? 'GET';
    const cors = corsHeaders(req.headers.origin);
    if (method === 'OPTIONS') {
      res.writeHead(204, cors);
      res.end();
      return;
    }
    let body: unknown;
    try {
      body = await readBody(req);
    } catch {
      res.destroy();
      return;
    }
    if (url.pathname.startsWith('/__control/')) {
      writeReply(res, control(method, url.pathname, body) ?? json(404, { message: 'unknown control' }), cors);
      return;
    }
    const headers: Record<string, string> = {};
    for (const [name, value] of Object.entries(req.headers)) {
      if (typeof value === 'string') headers[name] = value;
      else if (Array.isArray(value)) headers[name] = value.join(', ');
    }
    log.push({ method, path: url.pathname + url.search, headers, body, at: Date.now() });

    const found = matchRoute(routes, method, url.pathname);
    const routeKey = found ? `${method} ${found.route.pattern}` : `${method} ${url.pathname}`;
    const index = overrides.findIndex((o) => o.route === routeKey);
    const override = index >= 0 ? overrides[index] : undefined;
    if (override) {
      override.times = (override.times ?? 1) - 1;
      if (override.times <= 0) overrides.splice(index, 1);
    }
    if (override?.hang) {
      hanging.add(res);
      res.on('close', () => hanging.delete(res));
      return;
    }
    if (override?.delayMs) await new Promise((r) => setTimeout(r, override.delayMs));

    let reply: StandinReply;
    if (override && override.status !== undefined) {
      reply = {
        status: override.status,
        body: override.body,
        contentType: override.contentType,
        headers: override.headers,
      };
    } else if (!found) {
      reply = json(404, { error: 'not_found', message: `没有这个接口：${method} ${url.pathname}` });
    } else {
      try {
        reply = await found.route.handle({
          method,
          path: url.pathname,
          query: url.searchParams,
          headers: req.headers,
          body,
          params: found.params,
        });
      } catch (error) {
        reply = json(500, { error: 'standin_error', message: String(error) });
      }
      if (override?.headers) reply = { ...reply, headers: { ...reply.headers, ...override.headers } };
    }
    if (!res.destroyed) writeReply(res, reply, cors);
  });

  return {
    server,
    listen: (port: number) =>
      new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
          const address = server.address();
          resolve(typeof address === 'object' && address ? address.port : port);
        });
      }),
    close: () =>
      new Promise((resolve) => {
        releaseHanging();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
