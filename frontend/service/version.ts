/** The client's own version and the comparison of version texts. */

/** The version this client shows and compares against the latest release (package.json's, fixed at build time). */
export const clientVersion: string = __CLIENT_VERSION__;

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
