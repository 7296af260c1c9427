import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createStandin, type Standin } from './server';

let standin: Standin;
let port: number;
beforeAll(async () => {
  standin = createStandin();
  port = await standin.listen(0);
});
afterAll(() => standin.close());

describe('cross-origin answers', () => {
  it.each([
    ['app://localhost', 'app://localhost'],
    ['http://app.localhost', 'http://app.localhost'],
    ['http://127.0.0.1:5183', 'http://127.0.0.1:5183'],
    ['http://localhost', 'http://localhost'],
    ['https://app.localhost', null],
    ['http://app.localhost.example', null],
    ['app://elsewhere', null],
  ])('a page of %s is allowed as %s', async (origin, allowed) => {
    const res = await fetch(`http://127.0.0.1:${port}/api/reviews`, {
      method: 'OPTIONS',
      headers: { Origin: origin, 'Access-Control-Request-Method': 'GET' },
    });
    expect(res.headers.get('access-control-allow-origin')).toBe(allowed);
  });
});
