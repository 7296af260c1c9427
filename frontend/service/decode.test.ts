import { describe, expect, it } from 'vitest';
import {
  toCorpusStats,
  toDeleteResult,
  toErrorBody,
  toNormsCatalog,
  toNormsCheckResult,
  toReviewList,
  toReviewRecord,
  toSubmitResult,
  toTaskStatus,
  toTheoryMap,
} from './decode';

describe('toReviewList', () => {
  it('fills every field of a row the service left nearly empty', () => {
    expect(toReviewList({ items: [{ id: 'r1' }] }).items).toEqual([
      {
        id: 'r1',
        title: '',
        status: '',
        score: null,
        bandLabel: '',
        createdAt: '',
        words: null,
        baselineId: '',
        skillId: '',
        skillVersion: '',
        issueCount: null,
        p0Count: 0,
        persona: null,
        engine: '',
      },
    ]);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    [
      'numbers as they are',
      { score: 77.5, issueCount: 12, p0Count: 2, words: 8000 },
      { score: 77.5, issueCount: 12, p0Count: 2, words: 8000 },
    ],
    [
      'decimal texts as numbers',
      { score: ' 85 ', issueCount: '3', p0Count: '1' },
      { score: 85, issueCount: 3, p0Count: 1 },
    ],
    [
      'null, empty, blank and words as none',
      { score: null, issueCount: '', p0Count: '  ' },
      { score: null, issueCount: null, p0Count: 0 },
    ],
    ['words given as text as received', { words: '12,345' }, { words: '12,345' }],
    ['words that are null or no figure as none', { words: null }, { words: null }],
    [
      'numbers that are no figure as none',
      { score: Number.NaN, issueCount: Number.POSITIVE_INFINITY },
      { score: null, issueCount: null },
    ],
    [
      'a number as a title and a time as text',
      { title: 2024, createdAt: 20250301 },
      { title: '2024', createdAt: '20250301' },
    ],
    [
      'labels and rubric only when they are texts',
      { bandLabel: 3, skillId: ['x'], skillVersion: 1 },
      { bandLabel: '', skillId: '', skillVersion: '' },
    ],
    ['a known persona', { persona: 'reviewer' }, { persona: 'reviewer' }],
    ['an unknown persona as none', { persona: 'editor' }, { persona: null }],
    [
      'a status and an engine that are no texts as none',
      { status: ['done'], engine: ['llm'] },
      { status: '', engine: '' },
    ],
  ])('reads %s', (_case, wire, decoded) => {
    expect(toReviewList({ items: [{ id: 'r', ...wire }] }).items[0]).toMatchObject(decoded);
  });

  it.each([
    ['a body that is no record', 'not json', { items: [], total: undefined }],
    ['items that are no list', { items: { id: 'r' }, total: '3' }, { items: [], total: undefined }],
    ['a total that is no figure', { items: [], total: Number.NaN }, { items: [], total: undefined }],
  ])('reads %s as an empty list', (_case, body, list) => {
    expect(toReviewList(body)).toEqual(list);
  });

  it('drops the elements that are no records and keeps the order of the rest', () => {
    const { items, total } = toReviewList({ items: [{ id: 'a' }, null, 'b', [1], { id: 'c' }], total: 5 });
    expect(items.map((item) => item.id)).toEqual(['a', 'c']);
    expect(total).toBe(5);
  });
});

describe('toReviewRecord', () => {
  const decode = (result: Record<string, unknown>) => toReviewRecord({ id: 'r', result }, 'r');
  const issueOf = (wire: unknown) => decode({ issues: [wire] }).issues[0];

  it('fills every field of an issue that carries only an id', () => {
    expect(issueOf({ id: 'i1' })).toEqual({
      id: 'i1',
      severity: '',
      title: '',
      report: '',
      dimension: '',
      concern: '',
      consensus: '',
      corpus: null,
      evidence: { clause: '' },
      location: { chapter: '', paragraph: 0, paragraphText: '', paragraphIsNumber: false, quote: '' },
      suggestion: { advice: '', acceptance: '', rewrite: '' },
    });
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['an unknown severity as received', { severity: 'P3' }, { severity: 'P3' }],
    ['a severity that is a number as its text', { severity: 1 }, { severity: '1' }],
    ['a severity that is no text as none', { severity: ['P0'] }, { severity: '' }],
    ['an unknown report kind as none', { report: 'summary' }, { report: '' }],
    ['numbers in text fields as their text', { id: 7, title: 2024, dimension: 3 }, { id: '7', title: '2024' }],
    [
      'a paragraph given as decimal text as its number',
      { location: { paragraph: ' 12 ', chapter: '引言' } },
      { location: { chapter: '引言', paragraph: 12, quote: '' } },
    ],
    [
      'a paragraph given as a JSON number, 0 included',
      { location: { paragraph: 0 } },
      { location: { paragraph: 0, paragraphText: '', paragraphIsNumber: true } },
    ],
    [
      'a paragraph given as a text that is no number: 0, and the text as received',
      { location: { paragraph: '5-6' } },
      { location: { paragraph: 0, paragraphText: '5-6', paragraphIsNumber: false } },
    ],
    [
      'a paragraph that is a word as none, a null quote as empty',
      { location: { paragraph: '第三段', quote: null } },
      { location: { chapter: '', paragraph: 0, quote: '' } },
    ],
    [
      'a location that is no record as empty',
      { location: 'p3' },
      { location: { chapter: '', paragraph: 0, quote: '' } },
    ],
    [
      'a suggestion with missing and null members',
      { suggestion: { advice: '补充样本', acceptance: null } },
      { suggestion: { advice: '补充样本', acceptance: '', rewrite: '' } },
    ],
    ['corpus evidence that is no record as none', { corpus: '45%' }, { corpus: null }],
    [
      'a corpus count given as text, with coverage missing',
      { corpus: { count: '1200' } },
      { corpus: { count: 1200, coverage: '', consensus: '' } },
    ],
    ['a corpus count that is a word as none', { corpus: { count: '很多' } }, { corpus: { count: null } }],
    ['evidence that is no record as an empty clause', { evidence: ['x'] }, { evidence: { clause: '' } }],
  ])('reads %s', (_case, wire, decoded) => {
    expect(issueOf({ id: 'i', ...wire })).toMatchObject(decoded);
  });

  it('drops issues and dimensions that are no records', () => {
    const record = decode({ issues: [null, 'x', { id: 'a' }], dimensions: [1, { name: '设计' }] });
    expect(record.issues.map((issue) => issue.id)).toEqual(['a']);
    expect(record.dimensions).toEqual([{ name: '设计', score: null, weight: 0, comment: '' }]);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['numbers and decimal texts', { score: '12.5', weight: 0.3 }, { score: 12.5, weight: 0.3 }],
    ['a missing score as none, a word weight as 0', { weight: '三成' }, { score: null, weight: 0 }],
    ['a null score as 0 (the service writes none that way)', { score: null }, { score: 0 }],
    ['a number as the name', { name: 4 }, { name: '4' }],
  ])('reads a dimension with %s', (_case, wire, decoded) => {
    expect(decode({ dimensions: [wire] }).dimensions[0]).toMatchObject(decoded);
  });

  it.each<[string, unknown, Record<string, unknown>]>([
    [
      'a meta that is no record as every default',
      'llm',
      { engine: '', truncated: false, totalParagraphs: 0, scoreBands: null, matrix: [], persona: null },
    ],
    [
      'truth and counts as the service writes them',
      { truncated: 'yes', totalParagraphs: '412', sentParagraphs: null },
      { truncated: true, totalParagraphs: 412, sentParagraphs: 0 },
    ],
    ['false, 0 and an empty text as not truncated', { truncated: 0 }, { truncated: false }],
    [
      'score bands given as numeric texts',
      { scoreBands: { excellent: '85', pass: 75, near: '65', gap: 50 } },
      { scoreBands: { excellent: 85, pass: 75, near: 65, gap: 50 } },
    ],
    [
      'score bands with a member missing as none',
      { scoreBands: { excellent: 85, pass: 75, near: 65 } },
      { scoreBands: null },
    ],
    [
      'matrix rows that are no records dropped, the rest with texts',
      { matrix: [null, { concern: '抽样' }, 'x'] },
      { matrix: [{ concern: '抽样', consensus: '' }] },
    ],
    ['an unknown persona as none', { persona: 'editor' }, { persona: null }],
    ['a known persona', { persona: 'reviewer' }, { persona: 'reviewer' }],
    ['texts as texts', { baseline: 't2-master@1.3.0', model: 5 }, { baseline: 't2-master@1.3.0', model: '5' }],
    ['an engine that is no text as none', { engine: ['llm'] }, { engine: '' }],
  ])('reads %s', (_case, meta, decoded) => {
    expect(decode({ meta }).meta).toMatchObject(decoded);
  });
});

describe('toCorpusStats', () => {
  it('gives every figure as none for a body that is no record', () => {
    expect(toCorpusStats('<html>')).toEqual({
      skills: null,
      perSkillConcerns: null,
      papers: null,
      opinions: null,
      units: null,
      concerns: null,
      generatedAt: '',
      bySkill: [],
    });
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    [
      'figures as received, texts too',
      { papers: '4286', skills: 12, units: '约九千' },
      { papers: '4286', skills: 12, units: '约九千' },
    ],
    [
      'figures that are null or no figure as none',
      { concerns: null, opinions: [3] },
      { concerns: null, opinions: null },
    ],
    ['a time that is no text as empty', { generatedAt: 20250301 }, { generatedAt: '' }],
    ['a bySkill that is no list as empty', { bySkill: 'x' }, { bySkill: [] }],
    [
      'bySkill rows that are no records dropped, paper counts as received',
      { bySkill: [null, { id: 3, label: '新闻', papers: '多' }, { id: 'b', papers: 20 }, { id: 'c' }] },
      {
        bySkill: [
          { id: '3', label: '新闻', papers: '多' },
          { id: 'b', label: '', papers: 20 },
          { id: 'c', label: '', papers: null },
        ],
      },
    ],
  ])('reads %s', (_case, body, decoded) => {
    expect(toCorpusStats(body)).toMatchObject(decoded);
  });
});

describe('toNormsCheckResult', () => {
  it('fills every count and none for the optional fields of an empty answer', () => {
    expect(toNormsCheckResult({})).toEqual({
      summary: { total: 0, rules: 0, passed: 0, p0: 0, p1: 0, p2: 0 },
      findings: [],
      elapsedMs: null,
      ruleSetVersion: null,
    });
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['counts given as texts, words as 0', { summary: { total: '3', p0: '一' } }, { summary: { total: 3, p0: 0 } }],
    ['a summary that is no record as zero counts', { summary: [5] }, { summary: { total: 0, rules: 0 } }],
    ['an elapsed time that is no number as none', { elapsedMs: '12' }, { elapsedMs: null }],
    ['an empty rule set version as named', { ruleSetVersion: '' }, { ruleSetVersion: '' }],
    ['a numeric rule set version as its text', { ruleSetVersion: 2 }, { ruleSetVersion: '2' }],
  ])('reads %s', (_case, body, decoded) => {
    expect(toNormsCheckResult(body)).toMatchObject(decoded);
  });

  it.each<[string, unknown, Record<string, unknown>]>([
    [
      'a finding with only a rule id',
      { ruleId: 'r1' },
      {
        ruleId: 'r1',
        severity: '',
        title: '',
        location: { paragraph: 0, chapter: '' },
        basis: '',
        evidence: '',
        advice: '',
      },
    ],
    ['an unknown severity as received', { severity: 'P9' }, { severity: 'P9' }],
    ['a severity that is no text as none', { severity: ['P0'] }, { severity: '' }],
    [
      'a location that is no record as the whole manuscript',
      { location: null },
      { location: { paragraph: 0, chapter: '' } },
    ],
    [
      'a paragraph given as text as its number',
      { location: { paragraph: '4', chapter: 5 } },
      { location: { paragraph: 4, chapter: '5' } },
    ],
  ])('reads %s', (_case, finding, decoded) => {
    expect(toNormsCheckResult({ findings: [finding, 'x'] }).findings).toEqual([expect.objectContaining(decoded)]);
  });
});

describe('toTaskStatus', () => {
  it.each<[string, unknown, Record<string, unknown>]>([
    ['a body that is no record as a status-less answer', 'busy', { status: '' }],
    ['a status that is no text as none', { status: ['done'] }, { status: '' }],
    [
      'a queued answer with numbers given as texts',
      { status: 'queued', etaMs: '42400', queuePosition: ' 3 ' },
      { status: 'queued', etaMs: 42400, queuePosition: 3 },
    ],
    [
      'a null estimate and position as 0',
      { status: 'queued', etaMs: null, queuePosition: null },
      { status: 'queued', etaMs: 0, queuePosition: 0 },
    ],
    ['an estimate that is a word as absent', { status: 'queued', etaMs: '很久' }, { status: 'queued' }],
    [
      'progress only as a JSON number, the phase only as a text',
      { status: 'running', progress: '40', phaseLabel: 7 },
      { status: 'running' },
    ],
    [
      'progress and phase as received',
      { status: 'running', progress: 40, phaseLabel: '逐章评审' },
      { status: 'running', progress: 40, phaseLabel: '逐章评审' },
    ],
    [
      'a result counting its issues, its score as received',
      { status: 'done', result: { score: '82', issues: [{}, {}, 'x'] } },
      { status: 'done', result: { score: '82', issueCount: 3 } },
    ],
    [
      'a result without issues or a usable score',
      { status: 'done', result: { score: { v: 1 } } },
      { status: 'done', result: { issueCount: 0 } },
    ],
    ['a result that is no record as none', { status: 'done', result: 'ok' }, { status: 'done' }],
    [
      'an error message as its text',
      { status: 'failed', error: { message: 503 } },
      { status: 'failed', error: { message: '503' } },
    ],
  ])('reads %s', (_case, body, decoded) => {
    expect(toTaskStatus(body)).toEqual(decoded);
  });
});

describe('the small answers', () => {
  it.each<[string, () => unknown, unknown]>([
    [
      'a catalog without lists or a default style',
      () => toNormsCatalog({ packs: 'x', refStyle: 3 }),
      { packs: [], styles: [], refStyle: '' },
    ],
    [
      'catalog options with texts, elements that are no records dropped',
      () => toNormsCatalog({ styles: [null, { id: 'gb', name: 'GB/T', desc: null }], refStyle: 'gb' }),
      { packs: [], styles: [{ id: 'gb', name: 'GB/T', desc: '' }], refStyle: 'gb' },
    ],
    [
      'a submission with its estimate as text',
      () => toSubmitResult({ id: 42, etaMs: '3000' }),
      { id: '42', etaMs: 3000 },
    ],
    ['a submission without an estimate', () => toSubmitResult({ id: 'r1' }), { id: 'r1', etaMs: 0 }],
    [
      'deletion counts: null and missing as 0, texts as numbers',
      () => toDeleteResult({ reviews: '3', files: null }),
      { reviews: 3, files: 0, pdfs: 0 },
    ],
    [
      'an error body: only non-empty texts',
      () => toErrorBody({ message: '列表暂不可用', error: 5 }),
      { message: '列表暂不可用', error: '' },
    ],
    ['an error body that is no record', () => toErrorBody('<html>'), { message: '', error: '' }],
    [
      'theory map figures as received, anything else none',
      () =>
        toTheoryMap({ disciplines: [{ count: '42', branches: ['a', 2] }], stats: { theories: 12873, files: [] } })
          .stats,
      { disciplines: null, theories: 12873, files: null },
    ],
  ])('reads %s', (_case, decode, decoded) => {
    expect(decode()).toEqual(decoded);
  });
});
