/**
 * Where the asset service's access token is kept: the platform's protected credential store, reached
 * through the host commands asset_token_get, asset_token_set and asset_token_clear of the desktop
 * shell (see hostBridge.ts). The token never goes to local storage or a log.
 *
 * Saving an empty token clears the entry. Outside the desktop shell (a plain browser, where the
 * bridge answers "no host") nothing is written anywhere: the token lives only in the asset-service
 * state for the page's life. A host that answers with an error is treated the same way, and the
 * error's text is handed back so that the settings panel can say why.
 *
 * Each function resolves with `note`: the empty text when the credential store holds the token (or
 * its absence), else the one line the settings panel shows about where the token is kept.
 *
 * Who calls them: the asset-service state reads the token once at start, before its first refresh
 * (a token in the store wins over one an older version left in "lexiWarden.server"). It writes the
 * token whenever it stores its settings: "保存并同步" in the assets view's "服务设置" panel, and a
 * successful "测试连接" there. Every asset request then carries "Authorization: Bearer <token>".
 */

import { textOnly } from '../wire';
import { errorText } from './errors';

export interface TokenRead {
  token: string;
  note: string;
}

const NO_HOST = 'no host';

/** The settings panel's line when the page runs outside the desktop shell. */
export const memoryOnlyNote = '当前在浏览器中运行：访问令牌只保存在本次打开的页面内存中，关闭后需重新填写。';

function noteFor(error: unknown, action: string): string {
  if (error instanceof Error && error.message === NO_HOST) return memoryOnlyNote;
  return `${action}系统凭据库（${errorText(error, String(error))}），访问令牌只保存在本次运行的内存中。`;
}

/** Reads the stored token; on any failure the token is "" and `note` says why. */
export async function readAssetToken(): Promise<TokenRead> {
  try {
    const { invokeHost } = await import('./hostBridge');
    const value = await invokeHost('asset_token_get');
    return { token: textOnly(value), note: '' };
  } catch (error) {
    return { token: '', note: noteFor(error, '无法读取') };
  }
}

/** Stores the token (an empty one clears the entry); resolves with the panel's note, never rejects. */
export async function writeAssetToken(token: string): Promise<string> {
  try {
    const { invokeHost } = await import('./hostBridge');
    await (token === '' ? invokeHost('asset_token_clear') : invokeHost('asset_token_set', { token }));
    return '';
  } catch (error) {
    return noteFor(error, '未能写入');
  }
}
