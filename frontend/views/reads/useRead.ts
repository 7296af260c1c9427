/**
 * How a view reads from the service: one read at a time, each answer shown only while it is still
 * wanted. A newer read, a change of what the view shows, or leaving the view aborts the signal handed
 * to the read, and the read's answer or failure is dropped.
 */
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { errorText } from '../../service/errors';

/** Runs one read whose outcome goes to `answer` or `failure` unless the read was superseded first. */
export type RunLatest = <T>(
  read: (signal: AbortSignal) => Promise<T>,
  answer: (value: T) => void,
  failure: (error: unknown) => void,
) => Promise<void>;

/**
 * One read at a time: each run supersedes the one before, and leaving the view supersedes the last.
 * A read that must run to its end even when superseded simply does not pass the signal on.
 */
export function useLatest(): RunLatest {
  const current = useRef<AbortController | null>(null);
  useEffect(
    () => () => {
      current.current?.abort();
      current.current = null;
    },
    [],
  );
  return useCallback(async (read, answer, failure) => {
    current.current?.abort();
    const controller = new AbortController();
    current.current = controller;
    const { signal } = controller;
    let outcome: { ok: true; value: Awaited<ReturnType<typeof read>> } | { ok: false; error: unknown };
    try {
      outcome = { ok: true, value: await read(signal) };
    } catch (error) {
      outcome = { ok: false, error };
    }
    if (signal.aborted) return;
    if (outcome.ok) answer(outcome.value);
    else failure(outcome.error);
  }, []);
}

/** The text of a failed read: the failure's message, else "读取失败". */
export function readFailureText(error: unknown): string {
  return errorText(error, '读取失败');
}

export interface ReadOptions {
  /** The text a failure shows; `readFailureText` unless given. */
  failureText?: (error: unknown) => string;
  /** Told each failure's text as it arrives. */
  onFailure?: (text: string) => void;
}

export interface ViewRead<T> {
  /** The latest answer for the current key; none while the first read runs, kept through later ones and failures. */
  value: T | null;
  loading: boolean;
  /** The latest read's failure text; empty while a read runs and after an answer. */
  error: string;
  /** Reads again, keeping what is shown until the answer arrives. */
  reload: () => void;
}

interface Shown<T> {
  key: string;
  value: T | null;
  loading: boolean;
  error: string;
}

/**
 * A view's read of `key`: on mount and on each change of `key`, which hides what was shown for the
 * previous key until its own answer arrives.
 */
export function useRead<T>(
  key: string,
  read: (signal: AbortSignal) => Promise<T>,
  options: ReadOptions = {},
): ViewRead<T> {
  const [shown, setShown] = useState<Shown<T>>({ key, value: null, loading: true, error: '' });
  const given = useRef({ read, options });
  useLayoutEffect(() => {
    given.current = { read, options };
  });
  const runLatest = useLatest();

  const start = useCallback(() => {
    void runLatest(
      (signal) => given.current.read(signal),
      (value) => setShown({ key, value, loading: false, error: '' }),
      (failure) => {
        const { failureText = readFailureText, onFailure } = given.current.options;
        const text = failureText(failure);
        setShown((held) => ({ key, value: held.key === key ? held.value : null, loading: false, error: text }));
        onFailure?.(text);
      },
    );
  }, [key, runLatest]);

  // The first read of a key starts in the loading state, so it needs no reset.
  useEffect(start, [start]);

  const reload = useCallback(() => {
    setShown((held) => ({ ...held, loading: true, error: '' }));
    start();
  }, [start]);

  const current = shown.key === key;
  return {
    value: current ? shown.value : null,
    loading: current ? shown.loading : true,
    error: current ? shown.error : '',
    reload,
  };
}
