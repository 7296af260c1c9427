import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { baselineForLevel, makeIdempotencyKey, reportFileName } from './client';
import { toReviewRecord } from './decode';
import { getDeviceIdentity, resetDeviceIdentityForTests } from './deviceIdentity';

const expectedId = (raw: string) => createHash('sha256').update(`lexiwarden:${raw}`).digest('hex').slice(0, 16);

describe('reportFileName', () => {
  it.each([
    [`attachment; filename="r.pdf"; filename*=UTF-8''%E8%AF%84%E5%AE%A1%E6%8A%A5%E5%91%8A.pdf`, '评审报告.pdf'],
    [`attachment; FILENAME*=utf-8''a%20b.pdf; x=1`, 'a b.pdf'],
    ['attachment; filename="报告 1.pdf"', '报告 1.pdf'],
    [`attachment; filename*=UTF-8''; filename="q.pdf"`, 'q.pdf'],
    ['attachment; filename=""', 'lexiWarden-report-abcdefgh.pdf'],
    [null, 'lexiWarden-report-abcdefgh.pdf'],
  ])('%j gives %j', (header, name) => {
    expect(reportFileName(header, 'abcdefghijk')).toBe(name);
  });

  it('fails with the decoder error on an escape that is not UTF-8', () => {
    expect(() => reportFileName(`filename*=UTF-8''%E8%AF.pdf`, 'x')).toThrow(/URI/);
  });
});

describe('toReviewRecord', () => {
  it('fills every field from a body without result and with an empty id', () => {
    expect(toReviewRecord({ id: '', status: 'done' }, 'asked')).toEqual({
      id: 'asked',
      status: 'done',
      title: '',
      score: 0,
      band: '',
      bandLabel: '',
      dimensions: [],
      issues: [],
      createdAt: '',
      meta: {
        engine: '',
        modelName: '',
        model: '',
        llmError: '',
        truncated: false,
        totalParagraphs: 0,
        sentParagraphs: 0,
        scoreBands: null,
        verdict: '',
        calibration: '',
        matrix: [],
        baseline: '',
        skill: '',
        persona: null,
      },
    });
  });

  it.each([
    [{ result: { score: 0 } }, 0],
    [{ result: { score: '77' } }, '77'],
    [{ result: { score: ' 85 ' } }, ' 85 '],
    [{ result: { score: null } }, 0],
    [{ result: { score: '八十' } }, '八十'],
    [{ result: { score: { value: 80 } } }, 0],
    [{ result: { score: 81.5 } }, 81.5],
  ])('keeps the score of %j as %j', (body, score) => {
    expect(toReviewRecord(body, 'x').score).toBe(score);
  });

  it('turns numeric ids into text and drops unknown fields', () => {
    const record = toReviewRecord({ id: 42, extra: 1, result: { band: 'pass', bandLabel: null, issues: 'x' } }, 'x');
    expect(record.id).toBe('42');
    expect(record).not.toHaveProperty('extra');
    expect(record.bandLabel).toBe('');
    expect(record.issues).toEqual([]);
  });

  it('drops list elements that are not records', () => {
    const record = toReviewRecord(
      { result: { issues: [null, 3, { id: 'a' }, ['x']], dimensions: ['d', { name: 'n' }] } },
      'x',
    );
    expect(record.issues.map((issue) => issue.id)).toEqual(['a']);
    expect(record.dimensions.map((dim) => dim.name)).toEqual(['n']);
  });
});

describe('levels and keys', () => {
  it.each([
    ['CSSCI', 't6-cssci'],
    ['博士', 't2-master'],
    ['本科', 't3-bachelor'],
    ['SCI', 't6-cssci'],
    ['顶会', 't6-cssci'],
    ['toString', 't6-cssci'],
  ])('level %s uses %s', (level, id) => expect(baselineForLevel(level)).toBe(id));

  it('makes a fresh idempotency key of the documented form each time', () => {
    const keys = new Set(Array.from({ length: 50 }, makeIdempotencyKey));
    expect(keys.size).toBe(50);
    for (const key of keys) expect(key).toMatch(/^kx-[0-9a-z]+-[0-9a-z]{6}$/);
  });
});

describe('getDeviceIdentity', () => {
  beforeEach(() => resetDeviceIdentityForTests());
  afterEach(() => {
    delete window.inkwhirlBridge;
    vi.restoreAllMocks();
  });

  it('hashes the machine identifier and leaves the fallback key alone', async () => {
    window.inkwhirlBridge = { invoke: vi.fn(async () => 'MACHINE-GUID') };
    const identity = await getDeviceIdentity();
    expect(identity.id).toBe(expectedId('MACHINE-GUID'));
    expect(identity.id).toMatch(/^[0-9a-f]{16}$/);
    expect(localStorage.getItem('lexiWarden.deviceFallback')).toBeNull();
  });

  it.each([
    ['an empty answer', async () => ''],
    ['a rejection', async () => Promise.reject(new Error('未能读取 MachineGuid'))],
  ])('falls back to one stored identifier on %s, shared by concurrent callers', async (_name, answer) => {
    window.inkwhirlBridge = { invoke: vi.fn(answer) };
    const [a, b] = await Promise.all([getDeviceIdentity(), getDeviceIdentity()]);
    expect(a).toBe(b);
    const stored = localStorage.getItem('lexiWarden.deviceFallback')!;
    expect(stored).toMatch(/^local-\d+-[0-9a-z]+$/);
    expect(a.id).toBe(expectedId(stored));
    resetDeviceIdentityForTests();
    expect((await getDeviceIdentity()).id).toBe(a.id);
  });

  it('does not keep a failed computation', async () => {
    const getItem = vi.spyOn(Storage.prototype, 'getItem').mockImplementationOnce(() => {
      throw new Error('storage unavailable');
    });
    await expect(getDeviceIdentity()).rejects.toThrow('storage unavailable');
    getItem.mockRestore();
    expect((await getDeviceIdentity()).id).toMatch(/^[0-9a-f]{16}$/);
  });
});
