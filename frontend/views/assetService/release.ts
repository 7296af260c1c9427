/** The client release as the banner and the assets view show it. */
import type { ClientRelease } from '../../service/types';
import { clientVersion, compareVersions } from '../../service/version';

/** True when the release names a version newer than this client's. */
export function isNewerRelease(release: ClientRelease | null): release is ClientRelease & { latest: string } {
  return release !== null && typeof release.latest === 'string' && compareVersions(release.latest, clientVersion) > 0;
}

/**
 * The release's download address when it is a web address. The address comes from the asset
 * service; anything else (a script URL above all) would run inside this page's origin, so it is
 * treated as no address.
 */
export function downloadUrl(release: ClientRelease): string | undefined {
  if (!release.url) return undefined;
  try {
    const { protocol } = new URL(release.url);
    return protocol === 'https:' || protocol === 'http:' ? release.url : undefined;
  } catch {
    return undefined;
  }
}
