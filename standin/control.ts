/**
 * The stand-in's control endpoint, shared by the stand-in and the tests that steer it:
 *
 *   POST /__control/reset     forget scripted answers, logged requests, reviews and settings
 *   POST /__control/next      script the next answer(s) of one route (`ScriptedAnswer`)
 *   POST /__control/seed      store finished reviews `{ reviews, deviceId }`
 *   POST /__control/config    review clock and next outcome, asset token (`StandinSettings`)
 *   GET  /__control/requests  every request received since the last reset (`LoggedRequest[]`)
 */

export interface StandinOptions {
  /** When set, asset-service requests must carry "Authorization: Bearer <token>". */
  token?: string;
}

/** One scripted answer for the next request of a route. */
export interface ScriptedAnswer {
  /** Route key: method, blank, pattern ("GET /v1/reviews/:id"). */
  route: string;
  status?: number;
  body?: unknown;
  contentType?: string;
  headers?: Record<string, string | null>;
  /** Never answer (the connection stays open until the stand-in is reset or closed). */
  hang?: boolean;
  /** Answer normally (or as scripted) after this many milliseconds. */
  delayMs?: number;
  /** How many requests this applies to (default 1). */
  times?: number;
}

/** How a submitted review ends. */
export type ReviewOutcome = 'done' | 'failed' | 'canceled' | 'no-result';

/** What /__control/config sets; every field is optional. */
export interface StandinSettings {
  /** How long a submitted review stays queued, then running. */
  queuedMs?: number;
  runningMs?: number;
  /** How the next submitted review ends, and its failure message. */
  outcome?: ReviewOutcome;
  message?: string;
  /** The asset token to require from now on ("" for none). */
  token?: string;
}

export interface LoggedRequest {
  method: string;
  path: string;
  headers: Record<string, string>;
  body: unknown;
  at: number;
}
