/** The asset service's three requests; their answers are decoded once, in decode.ts. */
import { toAssetManifest, toClientRelease, toHealthEngine } from './decode';
import { ServiceError, errorText } from './errors';
import type { AssetManifest, AssetServiceConfig, ClientRelease, HealthResult } from './types';

export const HEALTH_LIMIT_MS = 6000;
export const healthTimeoutMessage = `连接超时：${HEALTH_LIMIT_MS} ms 内没有响应`;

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
    throw new ServiceError(errorText(error));
  }
  if (!res.ok) throw new ServiceError(`HTTP ${res.status}`);
  try {
    return JSON.parse(await res.text());
  } catch (error) {
    throw new ServiceError(errorText(error));
  }
}

export async function fetchAssetManifest(config: AssetServiceConfig): Promise<AssetManifest> {
  return toAssetManifest(await getJson(config, `/v1/assets/manifest?channel=${encodeURIComponent(config.channel)}`));
}

export async function fetchClientRelease(config: AssetServiceConfig): Promise<ClientRelease> {
  return toClientRelease(await getJson(config, '/v1/client/latest'));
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
    const engine = toHealthEngine(JSON.parse(await res.text()));
    return { ok: true, ms: elapsed(), ...engine };
  } catch (error) {
    return { ok: false, ms: elapsed(), error: errorText(error, '网络不可达') };
  } finally {
    clearTimeout(timer);
  }
}

/** The connection line after a successful health check. */
export function healthMessage(health: HealthResult): string {
  const engine = health.mode === 'llm' ? `模型引擎 ${health.model ?? ''}` : '规则引擎（未配置模型）';
  return `连接正常 · ${health.ms} ms · ${engine}`;
}
