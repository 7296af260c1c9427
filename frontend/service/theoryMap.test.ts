import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchTheoryMap } from './client';

afterEach(() => vi.unstubAllGlobals());

describe('the request', () => {
  const answer = (res: () => Promise<Response>) => vi.stubGlobal('fetch', vi.fn(res));

  it('asks the service origin + /v1/theory-map with no headers, and reads absent fields as empty', async () => {
    answer(async () => new Response(JSON.stringify({ disciplines: [{ id: '哲学', theories: [{ name: '现象学' }] }] })));
    const map = await fetchTheoryMap();
    expect(fetch).toHaveBeenCalledWith('https://review.test/v1/theory-map', { signal: undefined });
    expect(map.disciplines[0]).toMatchObject({
      group: '',
      branches: [],
      theories: [
        { name: '现象学', en: '', core: [], branch: '', figures: [], method: '', era: '', critique: '', frontier: '' },
      ],
    });
    expect(map).toMatchObject({ stats: {}, caveat: '' });
  });

  it.each([
    ['an error status', async () => new Response('{}', { status: 503 }), 'HTTP 503'],
    ['no connection', async () => Promise.reject(new TypeError('Failed to fetch')), '无法连接评审服务'],
    ['a body that is not JSON', async () => new Response('<html>'), '返回内容不是有效的 JSON'],
    ['an answer without a disciplines list', async () => new Response('{"stats":{}}'), '返回内容缺少学科列表'],
  ])('fails on %s with %j', async (_case, res, text) => {
    answer(res);
    await expect(fetchTheoryMap()).rejects.toThrow(text);
  });
});
