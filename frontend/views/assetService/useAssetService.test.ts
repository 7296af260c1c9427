import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { loadInstalledVersions } from '../../service/assetStore';
import type { AssetItem } from '../../service/types';
import { useAssetService } from './useAssetService';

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
