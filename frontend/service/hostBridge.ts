/**
 * The only code that touches the desktop shell's script bridge. It is loaded as its own chunk the
 * first time the device identity is needed.
 *
 * The shell injects `window.inkwhirlBridge` into pages of its own origin; `invoke` resolves with the
 * command's value or rejects with an Error whose message is the shell's error text. In a plain
 * browser there is no bridge and every call fails with "no host".
 */
export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    inkwhirlBridge?: HostBridge;
  }
}

export function invokeHost(command: string, args?: Record<string, unknown>): Promise<unknown> {
  const bridge = typeof window === 'undefined' ? undefined : window.inkwhirlBridge;
  if (!bridge || typeof bridge.invoke !== 'function') return Promise.reject(new Error('no host'));
  return bridge.invoke(command, args);
}
