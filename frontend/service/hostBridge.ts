/**
 * The only code that touches the desktop shell's script bridge. It is loaded as its own chunk the
 * first time a host command is needed.
 *
 * The shell injects `window.inkwhirlBridge` into pages of its own origin; `invoke` resolves with the
 * command's value or rejects with an Error whose message is the shell's error text. In a plain
 * browser there is no bridge and every call fails with "no host".
 */

/**
 * The commands the shell answers, each with the arguments it takes:
 *
 *   machine_id        (no arguments)    → the machine's identifier text
 *   asset_token_get   (no arguments)    → the stored asset-service token, "" when none is stored
 *   asset_token_set   { token: string } → null; replaces the stored token
 *   asset_token_clear (no arguments)    → null; removes the stored token
 */
interface HostCommandArgs {
  machine_id: undefined;
  asset_token_get: undefined;
  asset_token_set: { token: string };
  asset_token_clear: undefined;
}

export type HostCommand = keyof HostCommandArgs;

export interface HostBridge {
  invoke(command: HostCommand, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    inkwhirlBridge?: HostBridge;
  }
}

export function invokeHost<C extends HostCommand>(
  command: C,
  ...args: HostCommandArgs[C] extends undefined ? [] : [HostCommandArgs[C]]
): Promise<unknown> {
  const bridge = typeof window === 'undefined' ? undefined : window.inkwhirlBridge;
  if (!bridge || typeof bridge.invoke !== 'function') return Promise.reject(new Error('no host'));
  return bridge.invoke(command, args[0]);
}
