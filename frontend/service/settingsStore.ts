/**
 * Every key the client keeps in the web view's local storage, and the one place that reads and
 * writes them. Values are plain text, or JSON text for the two asset-service keys.
 *
 * Settings fall back to their defaults when storage cannot be read and ignore failed writes, so
 * `readSetting` and `writeSetting` swallow storage errors. The device's fallback identifier is the
 * exception: a storage failure there must fail the identity request, so its accessors let it through.
 */

export const storageKeys = {
  theme: 'lexiWarden.theme',
  density: 'lexiWarden.density',
  deviceFallback: 'lexiWarden.deviceFallback',
  persona: 'lexiWarden.persona',
  normsPack: 'lexiWarden.norms.pack',
  normsStyle: 'lexiWarden.norms.style',
  server: 'lexiWarden.server',
  installed: 'lexiWarden.installed',
} as const;

export type SettingName = Exclude<keyof typeof storageKeys, 'deviceFallback'>;

/** The stored text, or null when nothing is stored or storage cannot be read. */
export function readSetting(name: SettingName): string | null {
  try {
    return localStorage.getItem(storageKeys[name]);
  } catch {
    return null;
  }
}

/** Stores the text; a failed write leaves the choice in memory only. */
export function writeSetting(name: SettingName, value: string): void {
  try {
    localStorage.setItem(storageKeys[name], value);
  } catch {
    // The caller keeps the value for this page's life.
  }
}

/** The stored JSON value, or undefined when nothing readable and parsable is stored. */
export function readJsonSetting(name: SettingName): unknown {
  const stored = readSetting(name);
  if (stored === null) return undefined;
  try {
    return JSON.parse(stored) as unknown;
  } catch {
    return undefined;
  }
}

export function writeJsonSetting(name: SettingName, value: unknown): void {
  writeSetting(name, JSON.stringify(value));
}

/** The stored fallback identifier ("" when none); storage errors propagate. */
export function readDeviceFallback(): string {
  return localStorage.getItem(storageKeys.deviceFallback) ?? '';
}

/** Stores a new fallback identifier; storage errors propagate. */
export function writeDeviceFallback(value: string): void {
  localStorage.setItem(storageKeys.deviceFallback, value);
}
