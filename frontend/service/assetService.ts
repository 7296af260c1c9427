/** The asset-service state held by the root for the page's life. */

export const clientVersion = '1.12.0';

export interface ClientRelease {
  latest?: string;
  notes?: string;
  url?: string;
}

export interface AssetServiceState {
  client: ClientRelease | null;
  syncAt: string;
}

/** Dotted numeric comparison; missing parts count as 0. */
export function compareVersions(a: string, b: string): number {
  const pa = a.split('.').map((p) => Number(p) || 0);
  const pb = b.split('.').map((p) => Number(p) || 0);
  for (let i = 0; i < Math.max(pa.length, pb.length); i++) {
    const d = (pa[i] ?? 0) - (pb[i] ?? 0);
    if (d !== 0) return d > 0 ? 1 : -1;
  }
  return 0;
}

export function useAssetService(_setPending: (n: number) => void, _showToast: (t: string) => void): AssetServiceState {
  return { client: null, syncAt: '' };
}
