import { describe, expect, it, vi } from 'vitest';
import { startFirstRead, takeFirstRead } from './firstReads';

describe('first reads', () => {
  it('hands a started read to the first taker only; later takers read afresh', async () => {
    const early = vi.fn().mockResolvedValue('early');
    const fresh = vi.fn().mockResolvedValue('fresh');
    startFirstRead('k', early);
    expect(early).toHaveBeenCalledTimes(1);
    await expect(takeFirstRead('k', fresh)).resolves.toBe('early');
    await expect(takeFirstRead('k', fresh)).resolves.toBe('fresh');
    expect(fresh).toHaveBeenCalledTimes(1);
  });

  it('keeps a started read for its own key', async () => {
    startFirstRead('a', () => Promise.resolve('a'));
    await expect(takeFirstRead('b', () => Promise.resolve('b'))).resolves.toBe('b');
    await expect(takeFirstRead('a', () => Promise.resolve('fresh'))).resolves.toBe('a');
  });

  it('gives a started read’s failure to its taker, not to the page', async () => {
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    startFirstRead('k', () => Promise.reject(new Error('down')));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(unhandled).not.toHaveBeenCalled();
    await expect(takeFirstRead('k', () => Promise.resolve('fresh'))).rejects.toThrow('down');
    process.off('unhandledRejection', unhandled);
  });
});
