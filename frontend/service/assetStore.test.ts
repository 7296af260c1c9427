import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  loadInstalledVersions,
  loadServerConfig,
  needsAttention,
  pendingUpdates,
  recordInstalledVersion,
  saveServerConfig,
} from './assetStore';
import type { AssetItem, AssetServiceConfig } from './types';

const cfg = (over: Partial<AssetServiceConfig> = {}): AssetServiceConfig => ({
  baseUrl: 'https://assets.test',
  channel: 'stable',
  token: '',
  ...over,
});

const item = (id: string, version: string, kind = 'skill'): AssetItem => ({
  kind,
  id,
  name: `资产${id}`,
  version,
  notes: '',
});

afterEach(() => vi.restoreAllMocks());

describe('item state and pending updates', () => {
  const installed = { a: '1.0.0', b: '1.0.1', c: '2.0', d: '' };
  it.each([
    ['never recorded', item('x', '1.0.0'), true, false],
    ['recorded older', item('a', '1.0.1'), true, true],
    ['recorded equal', item('b', '1.0.1'), false, false],
    ['recorded equal with fewer parts', item('c', '2.0.0'), false, false],
    ['recorded newer than the server', item('b', '1.0.0'), false, false],
    ['recorded as empty text', item('d', '1.0.0'), true, false],
    ['an id that names an object member', item('constructor', '1.0.0'), true, false],
  ])('%s: needs attention %s, pending %s', (_case, asset, attention, pending) => {
    expect(needsAttention(asset, installed)).toBe(attention);
    expect(pendingUpdates([asset], installed)).toEqual(pending ? [asset] : []);
  });
});

describe('stored settings and recorded versions', () => {
  it.each([
    ['nothing stored', null, { baseUrl: 'https://review.test', channel: 'stable', token: '' }],
    ['not JSON', '{', { baseUrl: 'https://review.test', channel: 'stable', token: '' }],
    ['a list', '[1]', { baseUrl: 'https://review.test', channel: 'stable', token: '' }],
    ['one field', '{"channel":"beta"}', { baseUrl: 'https://review.test', channel: 'beta', token: '' }],
    [
      'an older value with its token',
      '{"baseUrl":"https://a.test","token":"old"}',
      { baseUrl: 'https://a.test', channel: 'stable', token: 'old' },
    ],
    ['a field of another type', '{"baseUrl":7}', { baseUrl: 'https://review.test', channel: 'stable', token: '' }],
  ])('%s gives the defaults overlaid', (_case, stored, expected) => {
    if (stored !== null) localStorage.setItem('lexiWarden.server', stored);
    expect(loadServerConfig()).toEqual(expected);
  });

  it('never writes the token, and drops one an older version left behind', () => {
    localStorage.setItem('lexiWarden.server', '{"baseUrl":"https://a.test","token":"old"}');
    saveServerConfig(cfg({ token: 'new' }));
    expect(JSON.parse(localStorage.getItem('lexiWarden.server')!)).toEqual({
      baseUrl: 'https://assets.test',
      channel: 'stable',
    });
  });

  it('keeps a recorded version in memory when storage rejects the write', () => {
    localStorage.setItem('lexiWarden.installed', '{"a":"1.0.0"}');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(recordInstalledVersion('b', '2.0.0')).toEqual({ a: '1.0.0', b: '2.0.0' });
    expect(loadInstalledVersions()).toEqual({ a: '1.0.0' });
  });
});
