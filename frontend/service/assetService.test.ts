import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  assetUrl,
  checkHealth,
  compareVersions,
  fetchAssetManifest,
  fetchClientRelease,
  healthMessage,
  healthTimeoutMessage,
  loadInstalledVersions,
  loadServerConfig,
  needsAttention,
  pendingUpdates,
  recordInstalledVersion,
  saveServerConfig,
  useAssetService,
  type AssetItem,
  type AssetServiceConfig,
} from './assetService';

const cfg = (over: Partial<AssetServiceConfig> = {}): AssetServiceConfig => ({
  baseUrl: 'https://assets.test',
  channel: 'stable',
  token: '',
  ...over,
});

const item = (id: string, version: string, kind = 'skill'): AssetItem => ({
  kind,
  id,
  name: `资产${id}`,
  version,
  notes: '',
});

const jsonResponse = (status: number, body: unknown) =>
  new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
  delete window.inkwhirlBridge;
});

describe('compareVersions', () => {
  it.each([
    ['1.12', '1.12.0', 0],
    ['1.12.0', '1.12', 0],
    ['1.2', '1.10', -1],
    ['1.10', '1.2', 1],
    ['1.12.1', '1.12.0', 1],
    ['1.11.9', '1.12.0', -1],
    ['1..3', '1.0.3', 0],
    ['', '0', 0],
    ['v1.13.0', '1.12.0', -1],
    ['1.12.0', 'v1.13.0', -1],
    ['1.12.1-beta', '1.12.0', -1],
    ['1.12.0', '1.12.1-beta', -1],
    ['1.0-beta', '1.0-beta', -1],
    ['2.x', '1.0', 1],
  ])('%j against %j gives %i', (a, b, expected) => expect(compareVersions(a, b)).toBe(expected));
});

describe('item state and pending updates', () => {
  const installed = { a: '1.0.0', b: '1.0.1', c: '2.0', d: '' };
  it.each([
    ['never recorded', item('x', '1.0.0'), true, false],
    ['recorded older', item('a', '1.0.1'), true, true],
    ['recorded equal', item('b', '1.0.1'), false, false],
    ['recorded equal with fewer parts', item('c', '2.0.0'), false, false],
    ['recorded newer than the server', item('b', '1.0.0'), false, false],
    ['recorded as empty text', item('d', '1.0.0'), true, false],
    ['an id that names an object member', item('constructor', '1.0.0'), true, false],
  ])('%s: needs attention %s, pending %s', (_case, asset, attention, pending) => {
    expect(needsAttention(asset, installed)).toBe(attention);
    expect(pendingUpdates([asset], installed)).toEqual(pending ? [asset] : []);
  });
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

describe('stored settings and recorded versions', () => {
  it.each([
    ['nothing stored', null, { baseUrl: 'https://review.test', channel: 'stable', token: '' }],
    ['not JSON', '{', { baseUrl: 'https://review.test', channel: 'stable', token: '' }],
    ['a list', '[1]', { baseUrl: 'https://review.test', channel: 'stable', token: '' }],
    ['one field', '{"channel":"beta"}', { baseUrl: 'https://review.test', channel: 'beta', token: '' }],
    [
      'an older value with its token',
      '{"baseUrl":"https://a.test","token":"old"}',
      { baseUrl: 'https://a.test', channel: 'stable', token: 'old' },
    ],
    ['a field of another type', '{"baseUrl":7}', { baseUrl: 'https://review.test', channel: 'stable', token: '' }],
  ])('%s gives the defaults overlaid', (_case, stored, expected) => {
    if (stored !== null) localStorage.setItem('lexiWarden.server', stored);
    expect(loadServerConfig()).toEqual(expected);
  });

  it('never writes the token, and drops one an older version left behind', () => {
    localStorage.setItem('lexiWarden.server', '{"baseUrl":"https://a.test","token":"old"}');
    saveServerConfig(cfg({ token: 'new' }));
    expect(JSON.parse(localStorage.getItem('lexiWarden.server')!)).toEqual({
      baseUrl: 'https://assets.test',
      channel: 'stable',
    });
  });

  it('keeps a recorded version in memory when storage rejects the write', () => {
    localStorage.setItem('lexiWarden.installed', '{"a":"1.0.0"}');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(recordInstalledVersion('b', '2.0.0')).toEqual({ a: '1.0.0', b: '2.0.0' });
    expect(loadInstalledVersions()).toEqual({ a: '1.0.0' });
  });
});

describe('useAssetService', () => {
  const manifest = (items: AssetItem[], extra: Record<string, unknown> = {}) => ({
    items,
    at: '2026-03-02T09:30:00+08:00',
    digest: 'abcdef0123456789',
    ...extra,
  });

  /** A stand-in asset service; `answers` maps a path prefix to a body or an error status. */
  function serve(answers: Record<string, unknown>) {
    const fetchMock = vi.fn(async (url: string) => {
      const path = new URL(url).pathname;
      const answer = answers[path];
      if (typeof answer === 'number') return jsonResponse(answer, {});
      return jsonResponse(200, answer ?? {});
    });
    vi.stubGlobal('fetch', fetchMock);
    return fetchMock;
  }

  function host(stored = '') {
    const calls: [string, unknown][] = [];
    window.inkwhirlBridge = {
      invoke: async (command, args) => {
        calls.push([command, args]);
        return command === 'asset_token_get' ? stored : null;
      },
    };
    return calls;
  }

  function mount() {
    const setPending = vi.fn();
    const showToast = vi.fn();
    const hook = renderHook(() => useAssetService(setPending, showToast));
    return { ...hook, setPending, showToast };
  }

  const five = [
    item('s1', '1.0'),
    item('s2', '1.0'),
    item('b1', '1.0', 'baseline'),
    item('n1', '1.0', 'norm'),
    item('k1', '1.0', 'kb'),
  ];

  it('refreshes silently once at creation; never-recorded items count for the toast but not as pending', async () => {
    serve({
      '/v1/assets/manifest': manifest(five, { policy: 'server-authoritative' }),
      '/v1/client/latest': { latest: '1.12.1' },
    });
    const { result, setPending, showToast } = mount();
    await waitFor(() => expect(result.current.manifest).toHaveLength(5));
    expect(result.current).toMatchObject({
      syncAt: '2026-03-02T09:30:00+08:00',
      manifestDigest: 'abcdef0123456789',
      policy: 'server-authoritative',
      client: { latest: '1.12.1' },
      conn: { ok: true, msg: '已连接 · 5 项判准' },
      loading: false,
      updates: [],
    });
    expect(showToast).not.toHaveBeenCalled();
    expect(setPending).toHaveBeenLastCalledWith(0);

    await act(() => result.current.refresh());
    expect(showToast).toHaveBeenLastCalledWith('同步完成：5 项未同步');
  });

  it('counts recorded older versions as pending, and syncAll records them', async () => {
    localStorage.setItem('lexiWarden.installed', JSON.stringify({ s1: '0.9', s2: '1.0' }));
    serve({ '/v1/assets/manifest': manifest([item('s1', '1.0'), item('s2', '1.0'), item('k1', '1.0', 'kb')]) });
    const { result, setPending, showToast } = mount();
    await waitFor(() => expect(setPending).toHaveBeenLastCalledWith(1));
    expect(result.current.updates.map((u) => u.id)).toEqual(['s1']);

    act(() => result.current.syncAll());
    expect(showToast).toHaveBeenLastCalledWith('已记录 1 项服务端版本');
    expect(setPending).toHaveBeenLastCalledWith(0);
    // Items never recorded are left alone.
    expect(loadInstalledVersions()).toEqual({ s1: '1.0', s2: '1.0' });

    act(() => result.current.markSynced(item('k1', '1.0', 'kb')));
    expect(showToast).toHaveBeenLastCalledWith('资产k1 已记录为 v1.0');
    expect(result.current.installed).toEqual({ s1: '1.0', s2: '1.0', k1: '1.0' });
  });

  it('keeps what it showed when a refresh fails, and reports the failure', async () => {
    const fetchMock = serve({ '/v1/assets/manifest': manifest(five), '/v1/client/latest': { latest: '1.13.0' } });
    const { result, showToast } = mount();
    await waitFor(() => expect(result.current.manifest).toHaveLength(5));
    fetchMock.mockImplementation(async (url: string) =>
      url.includes('/v1/client/latest') ? jsonResponse(502, {}) : jsonResponse(200, manifest([])),
    );
    await act(() => result.current.refresh());
    expect(result.current.conn).toEqual({ ok: false, msg: '连接失败：HTTP 502' });
    expect(result.current.manifest).toHaveLength(5);
    expect(result.current.client).toEqual({ latest: '1.13.0' });
    expect(showToast).toHaveBeenLastCalledWith('无法连接资产服务，请检查地址与网络');
  });

  it('uses the token from the credential store, and save moves an older stored token there', async () => {
    localStorage.setItem(
      'lexiWarden.server',
      JSON.stringify({ baseUrl: 'https://a.test', channel: 'beta', token: 'old' }),
    );
    const calls = host('');
    const fetchMock = serve({ '/v1/assets/manifest': manifest([]) });
    const { result } = mount();
    await waitFor(() => expect(fetchMock).toHaveBeenCalled());
    const firstHeaders = (fetchMock.mock.calls[0] as unknown as [string, RequestInit])[1].headers;
    expect(firstHeaders).toMatchObject({ Authorization: 'Bearer old' });
    expect(result.current.tokenNote).toBe('');

    await act(() => result.current.save());
    await waitFor(() => expect(calls).toContainEqual(['asset_token_set', { token: 'old' }]));
    expect(localStorage.getItem('lexiWarden.server')).toBe('{"baseUrl":"https://a.test","channel":"beta"}');

    act(() => result.current.setCfg({ ...result.current.cfg, token: '' }));
    await act(() => result.current.save());
    await waitFor(() => expect(calls.at(-1)).toEqual(['asset_token_clear', undefined]));
  });

  it('prefers the credential store over a token left in local storage', async () => {
    localStorage.setItem('lexiWarden.server', JSON.stringify({ token: 'old' }));
    host('fresh');
    const fetchMock = serve({ '/v1/assets/manifest': manifest([]) });
    const { result } = mount();
    await waitFor(() => expect(result.current.cfg.token).toBe('fresh'));
    expect((fetchMock.mock.calls[0] as unknown as [string, RequestInit])[1].headers).toMatchObject({
      Authorization: 'Bearer fresh',
    });
  });

  it('says so when the token can only live in memory', async () => {
    serve({});
    const { result } = mount();
    await waitFor(() => expect(result.current.tokenNote).toMatch(/内存/));
  });

  it('stores the settings only after a successful connection test', async () => {
    const fetchMock = serve({ '/v1/health': 503 });
    const { result, showToast } = mount();
    await waitFor(() => expect(result.current.conn).not.toBeNull());
    act(() => result.current.setCfg({ ...result.current.cfg, baseUrl: 'https://b.test/' }));
    await act(() => result.current.test());
    expect(result.current.conn).toEqual({ ok: false, msg: '连接失败：HTTP 503' });
    expect(showToast).toHaveBeenLastCalledWith('连接失败');
    expect(localStorage.getItem('lexiWarden.server')).toBeNull();
    expect(fetchMock).toHaveBeenLastCalledWith('https://b.test/v1/health', expect.anything());

    fetchMock.mockImplementation(async () => jsonResponse(200, { mode: 'llm', model: 'm1' }));
    await act(() => result.current.test());
    expect(result.current.conn).toMatchObject({
      ok: true,
      ms: expect.any(Number),
      msg: expect.stringMatching(/^连接正常 · \d+ ms · 模型引擎 m1$/),
    });
    expect(showToast).toHaveBeenLastCalledWith('连接成功，配置已保存');
    expect(JSON.parse(localStorage.getItem('lexiWarden.server')!)).toEqual({
      baseUrl: 'https://b.test/',
      channel: 'stable',
    });
  });
});
