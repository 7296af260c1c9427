import { textOnly } from '../wire';
import { readDeviceFallback, writeDeviceFallback } from './settingsStore';
import type { DeviceIdentity } from './types';

let current: DeviceIdentity | undefined;
let pending: Promise<DeviceIdentity> | undefined;

async function machineIdentifier(): Promise<string | undefined> {
  try {
    const { invokeHost } = await import('./hostBridge');
    const value = await invokeHost('machine_id');
    return textOnly(value) || undefined;
  } catch {
    return undefined;
  }
}

/** The identifier kept in local storage when the host gives none; made once. Storage errors propagate. */
function fallbackIdentifier(): string {
  const stored = readDeviceFallback();
  if (stored !== '') return stored;
  const made = `local-${Date.now()}-${Math.random().toString(36).slice(2)}`;
  writeDeviceFallback(made);
  return made;
}

export async function hashIdentifier(raw: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(`lexiwarden:${raw}`));
  return Array.from(new Uint8Array(digest).slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function computeIdentity(): Promise<DeviceIdentity> {
  const raw = (await machineIdentifier()) ?? fallbackIdentifier();
  return { id: await hashIdentifier(raw) };
}

/**
 * The device identity, made once per page life. Concurrent callers share one computation; a failed
 * computation is not kept, so the next caller starts afresh.
 */
export function getDeviceIdentity(): Promise<DeviceIdentity> {
  if (current) return Promise.resolve(current);
  if (!pending) {
    pending = computeIdentity().then(
      (identity) => {
        current = identity;
        pending = undefined;
        return identity;
      },
      (error: unknown) => {
        pending = undefined;
        throw error;
      },
    );
  }
  return pending;
}

export async function identityHeaders(): Promise<Record<string, string>> {
  return { 'X-Device-Id': (await getDeviceIdentity()).id };
}

/** Forgets the identity of this page life (tests only). */
export function resetDeviceIdentityForTests(): void {
  current = undefined;
  pending = undefined;
}
