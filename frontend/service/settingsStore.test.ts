import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  readDeviceFallback,
  readJsonSetting,
  readSetting,
  writeDeviceFallback,
  writeJsonSetting,
  writeSetting,
} from './settingsStore';

afterEach(() => vi.restoreAllMocks());

describe('settings store', () => {
  it('reads back what it wrote under the stored key', () => {
    writeSetting('theme', 'ink');
    writeJsonSetting('installed', { a: '1.0.0' });
    expect(localStorage.getItem('lexiWarden.theme')).toBe('ink');
    expect(readSetting('theme')).toBe('ink');
    expect(readJsonSetting('installed')).toEqual({ a: '1.0.0' });
  });

  it.each([
    ['nothing stored', null, undefined],
    ['not JSON', '{', undefined],
    ['a list', '[1]', [1]],
  ])('reads a JSON setting with %s', (_case, stored, expected) => {
    if (stored !== null) localStorage.setItem('lexiWarden.server', stored);
    expect(readJsonSetting('server')).toEqual(expected);
  });

  it('gives settings nothing and ignores writes when storage throws, but lets the fallback identifier fail', () => {
    const fail = () => {
      throw new Error('storage unavailable');
    };
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(fail);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(fail);
    expect(readSetting('persona')).toBeNull();
    expect(readJsonSetting('server')).toBeUndefined();
    expect(() => writeSetting('persona', 'reviewer')).not.toThrow();
    expect(() => readDeviceFallback()).toThrow('storage unavailable');
    expect(() => writeDeviceFallback('local-1-a')).toThrow('storage unavailable');
  });
});
