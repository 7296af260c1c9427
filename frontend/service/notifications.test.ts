import { afterEach, describe, expect, it, vi } from 'vitest';
import { notify } from './notifications';

function installNotification(permission: NotificationPermission) {
  const shown: unknown[] = [];
  const requestPermission = vi.fn(() => Promise.resolve('granted' as NotificationPermission));
  const Fake = function (this: unknown, title: string, options: NotificationOptions) {
    shown.push([title, options.body]);
  } as unknown as typeof Notification;
  Object.assign(Fake, { permission, requestPermission });
  vi.stubGlobal('Notification', Fake);
  return { shown, requestPermission };
}

describe('notify', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ['granted', [['标题', '正文']], 0],
    ['default', [], 1],
    ['denied', [], 0],
  ] as const)('with permission %s shows %j and asks %i times', (permission, shown, asks) => {
    const fake = installNotification(permission);
    notify('标题', '正文');
    expect(fake.shown).toEqual(shown);
    expect(fake.requestPermission).toHaveBeenCalledTimes(asks);
  });

  it('does nothing without a notification facility or when it throws', () => {
    vi.stubGlobal('Notification', undefined);
    expect(() => notify('a', 'b')).not.toThrow();
    const Throwing = function () {
      throw new Error('blocked');
    } as unknown as typeof Notification;
    Object.assign(Throwing, { permission: 'granted' });
    vi.stubGlobal('Notification', Throwing);
    expect(() => notify('a', 'b')).not.toThrow();
  });
});
