import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  assetUrl,
  checkHealth,
  fetchAssetManifest,
  fetchClientRelease,
  healthMessage,
  healthTimeoutMessage,
} from './assetClient';
import type { AssetServiceConfig } from './types';

const cfg = (over: Partial<AssetServiceConfig> = {}): AssetServiceConfig => ({
  baseUrl: 'https://assets.test',
  channel: 'stable',
  token: '',
  ...over,
});

const jsonResponse = (status: number, body: unknown) =>
  new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('asset-service requests', () => {
  it.each([
    ['https://assets.test', 'https://assets.test/v1/health'],
    ['https://assets.test/', 'https://assets.test/v1/health'],
    ['https://assets.test//', 'https://assets.test//v1/health'],
    ['https://assets.test/base/', 'https://assets.test/base/v1/health'],
  ])('base address %j gives %j', (baseUrl, url) => expect(assetUrl(cfg({ baseUrl }), '/v1/health')).toBe(url));

  it.each([
    ['', undefined],
    ['s3cret', 'Bearer s3cret'],
  ])('token %j sends Authorization %j, always Accept JSON', async (token, authorization) => {
    const fetchMock = vi.fn(async () => jsonResponse(200, { items: [] }));
    vi.stubGlobal('fetch', fetchMock);
    await fetchAssetManifest(cfg({ token, channel: 'beta & 内测' }));
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('https://assets.test/v1/assets/manifest?channel=beta%20%26%20%E5%86%85%E6%B5%8B');
    expect(init.headers).toEqual(
      authorization ? { Accept: 'application/json', Authorization: authorization } : { Accept: 'application/json' },
    );
  });

  it('reads a manifest whose fields are missing or of another type without failing', async () => {
    vi.stubGlobal('fetch', async () =>
      jsonResponse(200, { items: [{ kind: 'norm', id: 'n', version: 3 }, 'junk', null], at: '2026-01-01T08:00:00Z' }),
    );
    expect(await fetchAssetManifest(cfg())).toEqual({
      items: [{ kind: 'norm', id: 'n', name: '', version: '3', notes: '' }],
      at: '2026-01-01T08:00:00Z',
      digest: '',
      policy: '',
    });
  });

  it.each([
    ['an error status', async () => jsonResponse(401, { message: '令牌无效' }), 'HTTP 401'],
    ['a body that is not JSON', async () => jsonResponse(200, '<html>'), /JSON/],
    ['a network failure', async () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch'],
  ])('the release request fails on %s', async (_case, answer, message) => {
    vi.stubGlobal('fetch', answer);
    await expect(fetchClientRelease(cfg())).rejects.toThrow(message);
  });
});

describe('checkHealth', () => {
  beforeEach(() => vi.useFakeTimers());

  it.each([
    ['llm with a model', { mode: 'llm', model: 'qwen-max' }, '模型引擎 qwen-max'],
    ['llm without a model', { mode: 'llm', model: null }, '模型引擎 '],
    ['rules', { mode: 'rules' }, '规则引擎（未配置模型）'],
  ])('reports success for %s', async (_case, body, engine) => {
    vi.stubGlobal('fetch', async () => jsonResponse(200, body));
    const health = await checkHealth(cfg());
    expect(health.ok).toBe(true);
    expect(healthMessage(health)).toBe(`连接正常 · ${health.ms} ms · ${engine}`);
  });

  it.each([
    ['an error status', async () => jsonResponse(503, {}), 'HTTP 503'],
    ['a network failure', async () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch'],
    ['a failure that is no error object', async () => Promise.reject('down'), '网络不可达'],
    ['an unreadable body', async () => jsonResponse(200, '{oops'), expect.stringMatching(/JSON/)],
  ])('never fails: %s gives ok false', async (_case, answer, error) => {
    vi.stubGlobal('fetch', answer);
    const health = await checkHealth(cfg());
    expect(health).toEqual({ ok: false, ms: expect.any(Number), error });
  });

  it('gives up 6000 ms after sending when no status has arrived', async () => {
    vi.stubGlobal(
      'fetch',
      (_url: string, init: RequestInit) =>
        new Promise((_resolve, reject) => init.signal!.addEventListener('abort', () => reject(init.signal!.reason))),
    );
    let result: Awaited<ReturnType<typeof checkHealth>> | undefined;
    void checkHealth(cfg()).then((r) => (result = r));
    await vi.advanceTimersByTimeAsync(5999);
    expect(result).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(result).toMatchObject({ ok: false, error: healthTimeoutMessage });
  });

  it('does not limit the body once the status has arrived', async () => {
    // Like a real response, the body read fails once the request is aborted.
    const slowBody = (signal: AbortSignal) => ({
      ok: true,
      status: 200,
      text: () =>
        new Promise((resolve, reject) => {
          signal.addEventListener('abort', () => reject(signal.reason));
          setTimeout(() => resolve('{"mode":"llm"}'), 9000);
        }),
    });
    vi.stubGlobal(
      'fetch',
      (_url: string, init: RequestInit) => new Promise((r) => setTimeout(() => r(slowBody(init.signal!)), 3000)),
    );
    const pending = checkHealth(cfg());
    await vi.advanceTimersByTimeAsync(12000);
    expect(await pending).toMatchObject({ ok: true, mode: 'llm' });
  });
});
