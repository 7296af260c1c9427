/**
 * The asset-service state that the root holds for the page's life: settings, recorded versions, the
 * manifest and the latest release, the connection line, and the actions of the assets page.
 */
import { useCallback, useEffect, useMemo, useState } from 'react';
import { checkHealth, fetchAssetManifest, fetchClientRelease, healthMessage } from '../../service/assetClient';
import {
  loadInstalledVersions,
  loadServerConfig,
  needsAttention,
  pendingUpdates,
  recordInstalledVersion,
  saveServerConfig,
  type InstalledVersions,
} from '../../service/assetStore';
import { readAssetToken, writeAssetToken } from '../../service/assetToken';
import { errorText } from '../../service/errors';
import type { AssetItem, AssetServiceConfig, ClientRelease } from '../../service/types';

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
        const reason = errorText(error);
        setConn({ ok: false, msg: reason === '' ? '连接失败' : `连接失败：${reason}` });
        if (!silent) showToast('无法连接资产服务，请检查地址与网络');
      } finally {
        setLoading(false);
      }
    },
    [showToast],
  );

  // Once, at creation, with the settings read from storage: `runRefresh` keeps its identity with `showToast`.
  useEffect(() => {
    let live = true;
    const stored = loadServerConfig();
    void readAssetToken().then(({ token, note }) => {
      if (!live) return;
      setTokenNote(note);
      // A token in the credential store wins over one left in the stored settings.
      if (token !== '') setCfg((current) => ({ ...current, token }));
      void runRefresh(token !== '' ? { ...stored, token } : stored, true);
    });
    return () => {
      live = false;
    };
  }, [runRefresh]);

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
