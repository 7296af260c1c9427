/**
 * The asset service's settings and the versions recorded on this machine, kept in local storage, and
 * which manifest items they make pending. The access token is not part of the stored settings: it
 * lives in the credential store (assetToken).
 */
import { reviewServiceOrigin } from './client';
import { isRecord } from '../wire';
import { readJsonSetting, writeJsonSetting } from './settingsStore';
import type { AssetItem, AssetServiceConfig } from './types';
import { compareVersions } from './version';

/** Asset id → the version recorded for it on this machine. */
export type InstalledVersions = Record<string, string>;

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
