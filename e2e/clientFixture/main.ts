// Exposes the review-service client to browser tests, so that every operation runs in a real page.
import * as client from '../../frontend/service/client';

async function call(name: keyof typeof client, ...args: unknown[]) {
  try {
    const fn = client[name] as (...a: unknown[]) => Promise<unknown>;
    const value = await fn(...args);
    if (value && typeof value === 'object' && 'blob' in value) {
      const { blob, filename } = value as { blob: Blob; filename: string };
      return { ok: true, value: { filename, size: blob.size, type: blob.type } };
    }
    return { ok: true, value };
  } catch (error) {
    const e = error as { message?: string; code?: string; name?: string };
    return { ok: false, name: e.name, message: e.message, code: e.code };
  }
}

Object.assign(window, { lw: { call } });
