/** The review service client: every review-service request. */
import {
  toCorpusStats,
  toDeleteResult,
  toNormsCatalog,
  toNormsCheckResult,
  toReviewList,
  toReviewRecord,
  toSubmitResult,
  toTaskStatus,
  toTheoryMap,
} from './decode';
import { identityHeaders } from './deviceIdentity';
import { ServiceError, errorFromBody, errorText, readErrorBody } from './errors';
import type {
  BaselineId,
  CorpusStats,
  DeleteResult,
  NormsCatalog,
  NormsCheckOptions,
  NormsCheckResult,
  ReportPdf,
  ReviewList,
  ReviewRecord,
  ReviewRequest,
  ReviewTaskStatus,
  SubmitReviewResult,
  TheoryMap,
  WireParagraph,
} from './types';

export { ServiceError } from './errors';
export { getDeviceIdentity } from './deviceIdentity';

/** The review service's origin, fixed at build time. */
export const reviewServiceOrigin: string = __REVIEW_SERVICE_ORIGIN__;

/** Target level → baseline id; levels without a row use "t6-cssci". */
export const levelBaselineMap: Readonly<Record<string, BaselineId>> = {
  CSSCI: 't6-cssci',
  北大核心: 't6-cssci',
  硕士: 't2-master',
  博士: 't2-master',
  本科: 't3-bachelor',
  普刊: 't6-cssci',
  SSCI: 't6-cssci',
};

export function baselineForLevel(level: string): BaselineId {
  return Object.hasOwn(levelBaselineMap, level) ? levelBaselineMap[level] : 't6-cssci';
}

function url(path: string): string {
  return reviewServiceOrigin + path;
}

function reviewPath(id: string): string {
  return `/v1/reviews/${encodeURIComponent(id)}`;
}

/** Parses a success body; a body that is not JSON fails with the JSON reader's text, or gives `fallback`. */
async function jsonBody(res: Response, fallback?: Record<string, never>): Promise<unknown> {
  const text = await res.text();
  try {
    return JSON.parse(text) as unknown;
  } catch (error) {
    if (fallback !== undefined) return fallback;
    throw new ServiceError(errorText(error, String(error)));
  }
}

async function send(path: string, init: RequestInit = {}): Promise<Response> {
  try {
    return await fetch(url(path), init);
  } catch (error) {
    throw new ServiceError(errorText(error, String(error)));
  }
}

// The reads take an optional `signal`: aborting it ends the request, which then fails.

export async function listReviews(limit = 50, signal?: AbortSignal): Promise<ReviewList> {
  const res = await send(`/v1/reviews?limit=${limit}`, { headers: await identityHeaders(), signal });
  if (!res.ok) throw await errorFromBody(res, false);
  return toReviewList(await jsonBody(res, {}));
}

export async function getReview(id: string, signal?: AbortSignal): Promise<ReviewRecord> {
  const res = await send(reviewPath(id), { headers: await identityHeaders(), signal });
  if (!res.ok) throw await errorFromBody(res, false);
  return toReviewRecord(await jsonBody(res, {}), id);
}

/** The report's file name from `Content-Disposition`, else "lexiWarden-report-" + the id's first 8 characters. */
export function reportFileName(disposition: string | null, id: string): string {
  const header = disposition ?? '';
  const extended = /filename\*=UTF-8''([^;]+)/i.exec(header);
  if (extended) {
    try {
      return decodeURIComponent(extended[1]);
    } catch (error) {
      throw new ServiceError(errorText(error, String(error)));
    }
  }
  const quoted = /filename="([^"]+)"/i.exec(header);
  if (quoted) return quoted[1];
  return `lexiWarden-report-${id.slice(0, 8)}.pdf`;
}

export async function downloadReportPdf(id: string): Promise<ReportPdf> {
  const res = await send(`${reviewPath(id)}/report.pdf`, { headers: await identityHeaders() });
  if (!res.ok) throw await errorFromBody(res, true);
  const filename = reportFileName(res.headers.get('Content-Disposition'), id);
  return { blob: await res.blob(), filename };
}

export async function getCorpusStats(signal?: AbortSignal): Promise<CorpusStats> {
  const res = await send('/v1/stats/corpus', { signal });
  if (!res.ok) throw new ServiceError(`HTTP ${res.status}`);
  return toCorpusStats(await jsonBody(res));
}

export async function getNormsCatalog(signal?: AbortSignal): Promise<NormsCatalog> {
  const res = await send('/v1/norms/catalog', { signal });
  if (!res.ok) throw new ServiceError(`HTTP ${res.status}`);
  return toNormsCatalog(await jsonBody(res));
}

export async function checkNorms(
  title: string,
  paragraphs: WireParagraph[],
  options: NormsCheckOptions = {},
): Promise<NormsCheckResult> {
  // JSON.stringify leaves out keys whose value is undefined, in this key order.
  const body = {
    title,
    paragraphs,
    packId: options.packId,
    refStyle: options.refStyle,
    baseline: options.baseline,
  };
  const res = await send('/v1/norms/check', {
    method: 'POST',
    headers: { ...(await identityHeaders()), 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!res.ok) throw await errorFromBody(res, true);
  return toNormsCheckResult(await jsonBody(res, {}));
}

function randomBase36(): string {
  return Math.random().toString(36).slice(2);
}

/** "kx-" + the time in base 36 + "-" + six random base-36 digits; new for every submission. */
export function makeIdempotencyKey(): string {
  let digits = randomBase36();
  while (digits.length < 6) digits += randomBase36();
  return `kx-${Date.now().toString(36)}-${digits.slice(0, 6)}`;
}

export async function submitReview(request: ReviewRequest): Promise<SubmitReviewResult> {
  const res = await send('/v1/reviews', {
    method: 'POST',
    headers: {
      'Content-Type': 'application/json',
      ...(await identityHeaders()),
      'Idempotency-Key': makeIdempotencyKey(),
    },
    body: JSON.stringify(request),
  });
  if (!res.ok) throw await errorFromBody(res, true);
  return toSubmitResult(await jsonBody(res));
}

export async function getTaskStatus(id: string): Promise<ReviewTaskStatus> {
  const res = await send(reviewPath(id), { headers: { 'Content-Type': 'application/json' } });
  if (res.status === 404) {
    throw new ServiceError('任务已失效（服务可能刚重启），请重新提交', 'task_not_found');
  }
  if (res.status === 410) {
    const body = await readErrorBody(res);
    throw new ServiceError(body.message || '服务重启，本次评审已中断，请重新提交', 'task_interrupted');
  }
  if (!res.ok) throw new ServiceError(`HTTP ${res.status}`);
  return toTaskStatus(await jsonBody(res));
}

export async function deleteMyReviews(): Promise<DeleteResult> {
  const res = await send('/v1/reviews/mine', { method: 'DELETE', headers: await identityHeaders() });
  if (!res.ok) throw await errorFromBody(res, true);
  return toDeleteResult(await jsonBody(res, {}));
}

/**
 * GET "/v1/theory-map" with no headers. Fails with "HTTP " + status on an error status, and with a
 * wording of its own when the service cannot be reached or the body is not JSON.
 */
export async function fetchTheoryMap(signal?: AbortSignal): Promise<TheoryMap> {
  let res: Response;
  try {
    res = await fetch(url('/v1/theory-map'), { signal });
  } catch (error) {
    if (signal?.aborted) throw error;
    throw new Error('无法连接评审服务', { cause: error });
  }
  if (!res.ok) throw new Error(`HTTP ${res.status}`);
  let body: unknown;
  try {
    body = JSON.parse(await res.text());
  } catch (error) {
    throw new Error('返回内容不是有效的 JSON', { cause: error });
  }
  return toTheoryMap(body);
}
