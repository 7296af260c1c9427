import { toErrorBody, type ErrorBody } from './decode';

/** The failure of one service request: a user-facing message and, where callers tell cases apart, a code. */
export class ServiceError extends Error {
  readonly code?: string;

  constructor(message: string, code?: string) {
    super(message);
    this.name = 'ServiceError';
    this.code = code;
  }
}

/**
 * The text of a failure: the error's message when it has one, else `fallback`; an error whose message is
 * empty gives `emptyMessage` when that is given.
 */
export function errorText(error: unknown, fallback = '', emptyMessage = fallback): string {
  if (!(error instanceof Error)) return fallback;
  return error.message !== '' ? error.message : emptyMessage;
}

/** Parses a failed response's body as JSON; a missing or non-JSON body counts as an empty record. */
export async function readErrorBody(res: Response): Promise<ErrorBody> {
  let body: unknown = {};
  try {
    body = JSON.parse(await res.text());
  } catch {
    // Not JSON: read as the empty record.
  }
  return toErrorBody(body);
}

/** Builds the error of a failed response from its body: `message`/`error` when they are non-empty texts. */
export async function errorFromBody(res: Response, withCode: boolean): Promise<ServiceError> {
  const body = await readErrorBody(res);
  const message = body.message || `HTTP ${res.status}`;
  const code = withCode ? body.error || `http_${res.status}` : undefined;
  return new ServiceError(message, code);
}
