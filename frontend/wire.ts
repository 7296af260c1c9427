/**
 * How the client reads one untrusted JSON value: the only coercions of wire values in the front end.
 * The service layer decodes each answer with them; elsewhere only the report's number reader (`asNumber`) reads
 * a value that was kept as received.
 */

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The value when it is a record, else an empty one. */
export function recordOf(value: unknown): Record<string, unknown> {
  return isRecord(value) ? value : {};
}

/** The value when it is a list, else an empty one. */
export function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** The records of a list; elements that are not records are dropped. */
export function recordsOf(value: unknown): Record<string, unknown>[] {
  return listOf(value).filter(isRecord);
}

/** The usual text form of a wire value (a number becomes its decimal text); empty for absent and null. */
export function textOf(value: unknown): string {
  return value === undefined || value === null ? '' : String(value);
}

/** A text as it is; anything else is empty. */
export function textOnly(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

/**
 * Reads a wire value as a number: numbers as they are, decimal texts (blanks around allowed),
 * an empty or blank text and null as 0; anything else (absent, a word, a record) gives none.
 */
export function readNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return value;
  if (value === null) return 0;
  if (typeof value !== 'string') return undefined;
  const text = value.trim();
  if (text === '') return 0;
  return DECIMAL.test(text) ? Number(text) : undefined;
}
