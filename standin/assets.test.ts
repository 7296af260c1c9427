import { describe, expect, it } from 'vitest';
import { assetRoutes } from './assets';
import type { StandinRequest } from './http';

function ask(path: string, options: { token?: string; authorization?: string; channel?: string } = {}) {
  const routes = assetRoutes({ token: options.token });
  const route = routes.find((r) => r.pattern === path)!;
  const query = new URLSearchParams(options.channel === undefined ? '' : { channel: options.channel });
  const headers = options.authorization ? { authorization: options.authorization } : {};
  return route.handle({ method: 'GET', path, query, headers, body: undefined, params: {} } as StandinRequest);
}

describe('asset-service stand-in', () => {
  it.each([
    [undefined, undefined, 200],
    [undefined, 'Bearer anything', 200],
    ['t-1', undefined, 401],
    ['t-1', 'Bearer t-2', 401],
    ['t-1', 't-1', 401],
    ['t-1', 'Bearer t-1', 200],
  ])('with token %j configured, Authorization %j answers %i on every request', async (token, authorization, status) => {
    for (const path of ['/v1/health', '/v1/client/latest', '/v1/assets/manifest']) {
      expect((await ask(path, { token, authorization, channel: 'stable' })).status).toBe(status);
    }
  });

  it('answers the stable channel with a policy, beta with newer versions and none, others 404', async () => {
    const stable = (await ask('/v1/assets/manifest', { channel: 'stable' })).body as Record<string, unknown>;
    const beta = (await ask('/v1/assets/manifest', { channel: 'beta' })).body as Record<string, unknown>;
    expect(stable.policy).toBe('server-authoritative');
    expect(beta).not.toHaveProperty('policy');
    expect(beta.digest).not.toBe(stable.digest);
    expect((await ask('/v1/assets/manifest', { channel: 'nightly' })).status).toBe(404);
    expect((await ask('/v1/assets/manifest', { channel: 'constructor' })).status).toBe(404);
  });

  it('reports a health with mode and model, and this client version as the latest release', async () => {
    expect((await ask('/v1/health')).body).toEqual({ ok: true, mode: 'mock', model: null });
    expect((await ask('/v1/client/latest')).body).toMatchObject({
      latest: '1.12.0',
      url: expect.stringMatching(/^http:/),
    });
  });
});
