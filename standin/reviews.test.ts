import { describe, expect, it } from 'vitest';
import { reviewParagraphs } from './engine';
import { submissionProblem } from './reviews';

const valid = () => ({
  docId: 't-10-1',
  title: 't',
  config: {
    discipline: '新闻传播学',
    baseline: 't6-cssci',
    reportFormat: 'GB/T 7714-2015',
    language: 'zh',
    target: 'CSSCI',
    options: { mode: 'redteam', persona: 'author' },
  } as Record<string, unknown>,
  assets: [{ id: 't6-cssci', version: '1.0.0' }],
  paragraphs: [{ i: 0, chapter: '引言', text: '正文' }] as unknown[],
  stats: { words: 10, chapters: 1, references: 0 } as Record<string, unknown>,
});

describe('submission shape', () => {
  it('accepts a well-formed body, with and without a trailing skillId', () => {
    expect(submissionProblem(valid())).toBeUndefined();
    const withSkill = valid();
    withSkill.config.skillId = 'journalism';
    expect(submissionProblem(withSkill)).toBeUndefined();
  });

  it.each([
    [
      'keys out of order',
      () => {
        const { docId, ...rest } = valid();
        return { ...rest, docId };
      },
    ],
    ['skillId before options', () => ({ ...valid(), config: { skillId: 's', ...valid().config } })],
    ['empty paragraphs', () => ({ ...valid(), paragraphs: [] })],
    ['a paragraph without text', () => ({ ...valid(), paragraphs: [{ i: 0, chapter: '' }] })],
    ['stats out of order', () => ({ ...valid(), stats: { chapters: 1, words: 1, references: 0 } })],
    ['not an object', () => [1]],
  ])('refuses %s', (_name, body) => {
    expect(submissionProblem(body())).toMatch(/\S/);
  });
});

describe('rule engine', () => {
  const paragraphs = [
    { i: 0, chapter: '第一章 绪论', text: '我们认为这一研究很重要。' },
    { i: 1, chapter: '第三章 研究方法', text: '采用访谈。' },
  ];

  it('gives the same answer for the same paragraphs and reports itself as mock', () => {
    const input = { title: 't', baseline: 't2-master', persona: 'reviewer', paragraphs };
    const a = reviewParagraphs(input);
    expect(reviewParagraphs(input)).toEqual(a);
    expect(a.meta).toMatchObject({
      engine: 'mock',
      baseline: 't2-master@1.0.0',
      persona: 'reviewer',
      totalParagraphs: 2,
    });
    const severities = (a.issues as { severity: string }[]).map((i) => i.severity).sort();
    expect(severities).toEqual(['P0', 'P0', 'P1']);
  });
});
