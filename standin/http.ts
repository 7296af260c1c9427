/** The stand-in's request and reply shapes, shared by every route module. */
import type { IncomingHttpHeaders } from 'node:http';

export interface StandinRequest {
  method: string;
  /** Path without the query, as sent (percent-escapes kept). */
  path: string;
  query: URLSearchParams;
  headers: IncomingHttpHeaders;
  /** The body parsed as JSON, or its text when it is not JSON, or undefined when empty. */
  body: unknown;
  /** Path parameters decoded from the route pattern (":id"). */
  params: Record<string, string>;
}

export interface StandinReply {
  status: number;
  /** JSON-serialisable value, or raw bytes/text with `contentType`. */
  body?: unknown;
  contentType?: string;
  headers?: Record<string, string | null>;
}

export interface Route {
  method: string;
  /** Path pattern with ":name" segments, e.g. "/v1/reviews/:id". */
  pattern: string;
  handle: (req: StandinRequest) => StandinReply | Promise<StandinReply>;
}

export const json = (status: number, body: unknown): StandinReply => ({ status, body });

export function deviceIdOf(req: StandinRequest): string | undefined {
  const value = req.headers['x-device-id'];
  return typeof value === 'string' && value !== '' ? value : undefined;
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
