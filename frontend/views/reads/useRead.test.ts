import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { readFailureText, useRead } from './useRead';

/** A read the case settles by hand; `signals` holds the signal each call was given. */
function manualReads<T>() {
  const calls: { signal: AbortSignal; resolve: (value: T) => void; reject: (error: unknown) => void }[] = [];
  const read = (signal: AbortSignal) =>
    new Promise<T>((resolve, reject) => {
      calls.push({ signal, resolve, reject });
    });
  return { calls, read };
}

const settle = (run: () => void) =>
  act(async () => {
    run();
    await Promise.resolve();
  });

describe('useRead', () => {
  it('shows the answer of the read started on mount', async () => {
    const { calls, read } = manualReads<string>();
    const { result } = renderHook(() => useRead('k', read));
    expect(result.current).toMatchObject({ value: null, loading: true, error: '' });
    await settle(() => calls[0].resolve('a'));
    expect(result.current).toMatchObject({ value: 'a', loading: false, error: '' });
  });

  it('on a key change hides the old answer, aborts the old read and drops its late answer', async () => {
    const { calls, read } = manualReads<string>();
    const { result, rerender } = renderHook(({ key }) => useRead(key, read), { initialProps: { key: 'a' } });
    await settle(() => calls[0].resolve('for a'));
    rerender({ key: 'b' });
    expect(result.current).toMatchObject({ value: null, loading: true });
    rerender({ key: 'c' });
    expect(calls[1].signal.aborted).toBe(true);
    await settle(() => calls[1].resolve('for b'));
    expect(result.current).toMatchObject({ value: null, loading: true });
    await settle(() => calls[2].resolve('for c'));
    expect(result.current.value).toBe('for c');
  });

  it('keeps what was shown through a reload and a failed one, and tells the failure', async () => {
    const { calls, read } = manualReads<string>();
    const told: string[] = [];
    const { result } = renderHook(() => useRead('k', read, { onFailure: (text) => told.push(text) }));
    await settle(() => calls[0].resolve('first'));
    act(() => result.current.reload());
    expect(result.current).toMatchObject({ value: 'first', loading: true, error: '' });
    await settle(() => calls[1].reject(new Error('HTTP 503')));
    expect(result.current).toMatchObject({ value: 'first', loading: false, error: 'HTTP 503' });
    expect(told).toEqual(['HTTP 503']);
  });

  it('drops the answer of a read superseded by a reload', async () => {
    const { calls, read } = manualReads<string>();
    const { result } = renderHook(() => useRead('k', read));
    act(() => result.current.reload());
    expect(calls[0].signal.aborted).toBe(true);
    await settle(() => calls[1].resolve('new'));
    await settle(() => calls[0].resolve('old'));
    expect(result.current.value).toBe('new');
  });

  it('aborts the read when the view is left and shows nothing of it', async () => {
    const { calls, read } = manualReads<string>();
    const told: string[] = [];
    const { unmount } = renderHook(() => useRead('k', read, { onFailure: (text) => told.push(text) }));
    unmount();
    expect(calls[0].signal.aborted).toBe(true);
    await settle(() => calls[0].reject(new DOMException('aborted', 'AbortError')));
    expect(told).toEqual([]);
  });

  it('words a failure with the text the view gives', async () => {
    const { calls, read } = manualReads<string>();
    const { result } = renderHook(() => useRead('k', read, { failureText: () => '打不开' }));
    await settle(() => calls[0].reject(new Error('x')));
    expect(result.current.error).toBe('打不开');
  });
});

describe('the failure text', () => {
  it.each([
    [new Error('HTTP 503'), 'HTTP 503'],
    [new Error(''), '读取失败'],
    ['thrown text', '读取失败'],
  ])('the failure %j reads %j', (error, text) => expect(readFailureText(error)).toBe(text));
});
