/**
 * The asset service: its settings and the versions recorded on this machine (local storage), its
 * three requests, and the state that the root holds for the page's life (`useAssetService`).
 * The access token is not part of the stored settings: it lives in the credential store (assetToken).
 */
import { useCallback, useEffect, useMemo, useState } from 'react';
import { readAssetToken, writeAssetToken } from './assetToken';
import { reviewServiceOrigin } from './client';
import { ServiceError } from './errors';
import { readJsonSetting, writeJsonSetting } from './settingsStore';

/** The version this client shows and compares against the latest release. */
export const clientVersion: string = __CLIENT_VERSION__;

export interface AssetServiceConfig {
  baseUrl: string;
  channel: string;
  token: string;
}

/** Asset id → the version recorded for it on this machine. */
export type InstalledVersions = Record<string, string>;

export interface AssetItem {
  kind: string;
  id: string;
  name: string;
  version: string;
  notes: string;
}

export interface AssetManifest {
  items: AssetItem[];
  at: string;
  digest: string;
  policy: string;
}

export interface ClientRelease {
  latest?: string;
  notes?: string;
  url?: string;
}

export interface HealthResult {
  ok: boolean;
  ms: number;
  mode?: string;
  model?: string | null;
  error?: string;
}

export interface ConnectionStatus {
  ok: boolean;
  msg: string;
  /** Set only after a successful health check. */
  ms?: number;
}

export interface AssetServiceState {
  cfg: AssetServiceConfig;
  setCfg: (cfg: AssetServiceConfig) => void;
  installed: InstalledVersions;
  manifest: AssetItem[];
  updates: AssetItem[];
  client: ClientRelease | null;
  syncAt: string;
  manifestDigest: string;
  policy: string;
  loading: boolean;
  conn: ConnectionStatus | null;
  /** Where the token is kept, for the settings panel: "" while the credential store holds it. */
  tokenNote: string;
  refresh: (silent?: boolean) => Promise<void>;
  test: () => Promise<void>;
  save: () => Promise<void>;
  markSynced: (item: AssetItem) => void;
  syncAll: () => void;
}

export const HEALTH_LIMIT_MS = 6000;
export const healthTimeoutMessage = `连接超时：${HEALTH_LIMIT_MS} ms 内没有响应`;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A wire value as text: texts as they are, numbers written out, anything else empty. */
function text(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' ? String(value) : '';
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Dotted numeric comparison: 1, 0 or -1. Missing and empty parts count as 0; a part that is no
 * number differs from every part (itself included) and is never the greater one.
 */
export function compareVersions(a: string, b: string): number {
  const read = (v: string) => v.split('.').map((part) => (part === '' ? 0 : Number(part)));
  const pa = read(a);
  const pb = read(b);
  for (let i = 0; i < Math.max(pa.length, pb.length); i++) {
    const x = pa[i] ?? 0;
    const y = pb[i] ?? 0;
    if (Number.isNaN(x) || Number.isNaN(y)) return -1;
    if (x !== y) return x > y ? 1 : -1;
  }
  return 0;
}

// ---- settings and recorded versions ------------------------------------------------------------

export function defaultServerConfig(): AssetServiceConfig {
  return { baseUrl: reviewServiceOrigin, channel: 'stable', token: '' };
}

/**
 * The defaults overlaid field by field with the stored settings. A `token` member left in the stored
 * value by an older version is still read; the next save moves it to the credential store.
 */
export function loadServerConfig(): AssetServiceConfig {
  const config = defaultServerConfig();
  const stored = readJsonSetting('server');
  if (isRecord(stored)) {
    for (const field of ['baseUrl', 'channel', 'token'] as const) {
      if (typeof stored[field] === 'string') config[field] = stored[field];
    }
  }
  return config;
}

/** Writes address and channel; the token is never written here (and an older stored one is dropped). */
export function saveServerConfig(config: AssetServiceConfig): void {
  writeJsonSetting('server', { baseUrl: config.baseUrl, channel: config.channel });
}

export function loadInstalledVersions(): InstalledVersions {
  const stored = readJsonSetting('installed');
  if (!isRecord(stored)) return {};
  return Object.fromEntries(
    Object.entries(stored).filter((entry): entry is [string, string] => typeof entry[1] === 'string'),
  );
}

/** Records one version (over a fresh read of storage) and returns the new map, even when the write fails. */
export function recordInstalledVersion(id: string, version: string): InstalledVersions {
  const next = { ...loadInstalledVersions(), [id]: version };
  writeJsonSetting('installed', next);
  return next;
}

/** The version recorded for an id, or "" when none is. */
export function recordedVersion(installed: InstalledVersions, id: string): string {
  return Object.hasOwn(installed, id) ? installed[id] : '';
}

/** An item needs attention when it was never recorded or its server version is newer than the recorded one. */
export function needsAttention(item: AssetItem, installed: InstalledVersions): boolean {
  const recorded = recordedVersion(installed, item.id);
  return recorded === '' || compareVersions(item.version, recorded) > 0;
}

/** The items whose recorded version is older than the server's; items never recorded do not count. */
export function pendingUpdates(items: AssetItem[], installed: InstalledVersions): AssetItem[] {
  return items.filter((item) => {
    const recorded = recordedVersion(installed, item.id);
    return recorded !== '' && compareVersions(item.version, recorded) > 0;
  });
}

// ---- requests ----------------------------------------------------------------------------------

/** The base address with one trailing "/" removed, followed by the path. */
export function assetUrl(config: AssetServiceConfig, path: string): string {
  const base = config.baseUrl.endsWith('/') ? config.baseUrl.slice(0, -1) : config.baseUrl;
  return base + path;
}

function assetHeaders(config: AssetServiceConfig): Record<string, string> {
  const headers: Record<string, string> = { Accept: 'application/json' };
  if (config.token !== '') headers.Authorization = `Bearer ${config.token}`;
  return headers;
}

async function getJson(config: AssetServiceConfig, path: string): Promise<unknown> {
  let res: Response;
  try {
    res = await fetch(assetUrl(config, path), { headers: assetHeaders(config) });
  } catch (error) {
    throw new ServiceError(messageOf(error));
  }
  if (!res.ok) throw new ServiceError(`HTTP ${res.status}`);
  try {
    return JSON.parse(await res.text());
  } catch (error) {
    throw new ServiceError(messageOf(error));
  }
}

function toAssetItem(value: Record<string, unknown>): AssetItem {
  return {
    kind: text(value.kind),
    id: text(value.id),
    name: text(value.name),
    version: text(value.version),
    notes: text(value.notes),
  };
}

export async function fetchAssetManifest(config: AssetServiceConfig): Promise<AssetManifest> {
  const body = await getJson(config, `/v1/assets/manifest?channel=${encodeURIComponent(config.channel)}`);
  const top = isRecord(body) ? body : {};
  const items = Array.isArray(top.items) ? top.items.filter(isRecord).map(toAssetItem) : [];
  return { items, at: text(top.at), digest: text(top.digest), policy: text(top.policy) };
}

export async function fetchClientRelease(config: AssetServiceConfig): Promise<ClientRelease> {
  const body = await getJson(config, '/v1/client/latest');
  const top = isRecord(body) ? body : {};
  const field = (value: unknown) => (typeof value === 'string' ? value : undefined);
  return { latest: field(top.latest), notes: field(top.notes), url: field(top.url) };
}

/**
 * GET /v1/health, limited to 6000 ms until the status arrives. Never fails: every failure gives
 * `ok` false with its message, and `ms` is measured in every case.
 */
export async function checkHealth(config: AssetServiceConfig): Promise<HealthResult> {
  const started = performance.now();
  const elapsed = () => Math.round(performance.now() - started);
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(new Error(healthTimeoutMessage)), HEALTH_LIMIT_MS);
  try {
    const res = await fetch(assetUrl(config, '/v1/health'), {
      headers: assetHeaders(config),
      signal: controller.signal,
    });
    clearTimeout(timer);
    if (!res.ok) return { ok: false, ms: elapsed(), error: `HTTP ${res.status}` };
    const body: unknown = JSON.parse(await res.text());
    const top = isRecord(body) ? body : {};
    return {
      ok: true,
      ms: elapsed(),
      mode: text(top.mode),
      model: typeof top.model === 'string' ? top.model : null,
    };
  } catch (error) {
    return { ok: false, ms: elapsed(), error: error instanceof Error ? error.message : '网络不可达' };
  } finally {
    clearTimeout(timer);
  }
}

/** The connection line after a successful health check. */
export function healthMessage(health: HealthResult): string {
  const engine = health.mode === 'llm' ? `模型引擎 ${health.model ?? ''}` : '规则引擎（未配置模型）';
  return `连接正常 · ${health.ms} ms · ${engine}`;
}

// ---- the state ---------------------------------------------------------------------------------

/**
 * The asset-service state, created once with the root. It reads the token from the credential store,
 * then runs one silent refresh; it hands the number of pending updates to the root whenever it changes.
 */
export function useAssetService(setPending: (n: number) => void, showToast: (t: string) => void): AssetServiceState {
  const [cfg, setCfg] = useState(loadServerConfig);
  const [installed, setInstalled] = useState(loadInstalledVersions);
  const [manifest, setManifest] = useState<AssetItem[]>([]);
  const [client, setClient] = useState<ClientRelease | null>(null);
  const [syncAt, setSyncAt] = useState('');
  const [manifestDigest, setManifestDigest] = useState('');
  const [policy, setPolicy] = useState('');
  const [loading, setLoading] = useState(false);
  const [conn, setConn] = useState<ConnectionStatus | null>(null);
  const [tokenNote, setTokenNote] = useState('');

  const updates = useMemo(() => pendingUpdates(manifest, installed), [manifest, installed]);
  useEffect(() => setPending(updates.length), [updates.length, setPending]);

  const runRefresh = useCallback(
    async (config: AssetServiceConfig, silent: boolean) => {
      setLoading(true);
      try {
        const [answer, release] = await Promise.all([fetchAssetManifest(config), fetchClientRelease(config)]);
        const recorded = loadInstalledVersions();
        setManifest(answer.items);
        setClient(release);
        setSyncAt(answer.at);
        setManifestDigest(answer.digest);
        setPolicy(answer.policy);
        setInstalled(recorded);
        setConn({ ok: true, msg: `已连接 · ${answer.items.length} 项判准` });
        const unsynced = answer.items.filter((item) => needsAttention(item, recorded)).length;
        if (!silent) showToast(unsynced > 0 ? `同步完成：${unsynced} 项未同步` : '全部判准已是最新');
      } catch (error) {
        setConn({ ok: false, msg: error instanceof Error ? `连接失败：${error.message}` : '连接失败' });
        if (!silent) showToast('无法连接资产服务，请检查地址与网络');
      } finally {
        setLoading(false);
      }
    },
    [showToast],
  );

  useEffect(() => {
    let live = true;
    void readAssetToken().then(({ token, note }) => {
      if (!live) return;
      setTokenNote(note);
      // A token in the credential store wins over one left in the stored settings.
      if (token !== '') setCfg((current) => ({ ...current, token }));
      void runRefresh(token !== '' ? { ...cfg, token } : cfg, true);
    });
    return () => {
      live = false;
    };
    // Once, at creation, with the settings read from storage.
  }, []);

  const storeConfig = useCallback((config: AssetServiceConfig) => {
    saveServerConfig(config);
    void writeAssetToken(config.token).then(setTokenNote);
  }, []);

  const refresh = useCallback((silent = false) => runRefresh(cfg, silent), [cfg, runRefresh]);

  const test = useCallback(async () => {
    const health = await checkHealth(cfg);
    if (health.ok) {
      setConn({ ok: true, ms: health.ms, msg: healthMessage(health) });
      storeConfig(cfg);
      showToast('连接成功，配置已保存');
    } else {
      setConn({ ok: false, msg: `连接失败：${health.error || '未知错误'}` });
      showToast('连接失败');
    }
  }, [cfg, showToast, storeConfig]);

  const save = useCallback(() => {
    storeConfig(cfg);
    return runRefresh(cfg, false);
  }, [cfg, runRefresh, storeConfig]);

  const markSynced = useCallback(
    (item: AssetItem) => {
      setInstalled(recordInstalledVersion(item.id, item.version));
      showToast(`${item.name} 已记录为 v${item.version}`);
    },
    [showToast],
  );

  const syncAll = useCallback(() => {
    for (const item of updates) recordInstalledVersion(item.id, item.version);
    setInstalled(loadInstalledVersions());
    showToast(`已记录 ${updates.length} 项服务端版本`);
  }, [updates, showToast]);

  return {
    cfg,
    setCfg,
    installed,
    manifest,
    updates,
    client,
    syncAt,
    manifestDigest,
    policy,
    loading,
    conn,
    tokenNote,
    refresh,
    test,
    save,
    markSynced,
    syncAll,
  };
}
