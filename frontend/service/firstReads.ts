/**
 * Service reads the first view needs, started by the entry script before React renders, so that
 * their answers travel while the first frame is made. Each started read is taken once, by the first
 * view that asks for it; a later view, or one in a page that started none, reads afresh.
 */
const started = new Map<string, Promise<unknown>>();

/** Starts `read` now for the first `takeFirstRead` of `key`; its failure waits for that caller. */
export function startFirstRead(key: string, read: () => Promise<unknown>): void {
  const answer = read();
  answer.catch(() => {});
  started.set(key, answer);
}

/** The read started for `key`, taken once; a fresh `read()` when none waits. */
export function takeFirstRead<T>(key: string, read: () => Promise<T>): Promise<T> {
  const answer = started.get(key) as Promise<T> | undefined;
  started.delete(key);
  return answer ?? read();
}
