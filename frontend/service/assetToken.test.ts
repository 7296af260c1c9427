import { afterEach, describe, expect, it } from 'vitest';
import { memoryOnlyNote, readAssetToken, writeAssetToken } from './assetToken';

afterEach(() => {
  delete window.inkwhirlBridge;
});

/** A fake bridge that records the commands and answers with `answer`. */
function host(answer: (command: string) => unknown) {
  const calls: [string, unknown][] = [];
  window.inkwhirlBridge = {
    invoke: async (command, args) => {
      calls.push([command, args]);
      return answer(command);
    },
  };
  return calls;
}

const refuse = (message: string) => () => {
  throw new Error(message);
};

describe('the access token in the credential store', () => {
  it.each([
    ['a stored token', 's3cret', 's3cret'],
    ['no stored token', '', ''],
    ['an answer that is no text', null, ''],
  ])('reads %s', async (_case, answer, token) => {
    const calls = host(() => answer);
    expect(await readAssetToken()).toEqual({ token, note: '' });
    expect(calls).toEqual([['asset_token_get', undefined]]);
  });

  it.each([
    ['s3cret', ['asset_token_set', { token: 's3cret' }]],
    ['', ['asset_token_clear', undefined]],
  ])('writes %j with %j', async (token, call) => {
    const calls = host(() => null);
    expect(await writeAssetToken(token)).toBe('');
    expect(calls).toEqual([call]);
  });

  it('keeps the token in memory only outside the desktop shell, and says so', async () => {
    expect(await readAssetToken()).toEqual({ token: '', note: memoryOnlyNote });
    expect(await writeAssetToken('s3cret')).toBe(memoryOnlyNote);
    expect(localStorage.length).toBe(0);
  });

  it('reports a failing credential store with its reason, never rejecting', async () => {
    host(refuse('Secret Service 不可用'));
    expect((await readAssetToken()).note).toBe(
      '无法读取系统凭据库（Secret Service 不可用），访问令牌只保存在本次运行的内存中。',
    );
    expect(await writeAssetToken('s3cret')).toBe(
      '未能写入系统凭据库（Secret Service 不可用），访问令牌只保存在本次运行的内存中。',
    );
  });
});
