import { describe, expect, it } from 'vitest';
import type { ParsedManuscript } from '../../intake/manuscript';
import { toNormsCheckResult } from '../../service/decode';
import type { NormsFinding } from '../../service/types';
import { afterLanguageSwitch, estimateText, findingLocationText } from './options';

const withWords = (words: number) => ({ words }) as ParsedManuscript;

describe('time estimate', () => {
  it.each([
    [0, '1 分钟左右'],
    [599, '1 分钟左右'],
    [600, '2 分钟左右'],
    [1799, '2 分钟左右'],
    [1800, '3 分钟左右'],
    [12345, '11 分钟左右'],
  ])('%i words: %s', (words, text) => {
    expect(estimateText(withWords(words))).toBe(text);
  });

  it('reads "约 1 分钟" without a manuscript and counts a missing word count as 0', () => {
    expect(estimateText(null)).toBe('约 1 分钟');
    expect(estimateText({} as ParsedManuscript)).toBe('1 分钟左右');
  });
});

describe('language switch', () => {
  it.each([
    ['en', '教育学', '北大核心', '心理学', 'SSCI'],
    ['en', '社会学', '硕士', '社会学', '硕士'],
    ['zh', '心理学', '顶会', '心理学', 'CSSCI'],
    ['zh', '计算机', 'SCI', '新闻传播学', 'CSSCI'],
    ['zh', '教育学', '北大核心', '教育学', '北大核心'],
  ] as const)('to %s with %s / %s gives %s / %s', (language, disc, target, nextDisc, nextTarget) => {
    expect(afterLanguageSwitch(language, disc, target)).toEqual({ disc: nextDisc, target: nextTarget });
  });
});

describe('finding location', () => {
  const finding = (location: Record<string, unknown>): NormsFinding =>
    toNormsCheckResult({
      findings: [{ ruleId: 'r', severity: 'P1', title: 't', location, basis: 'GB/T 15834-2011', advice: 'a' }],
    }).findings[0];

  it.each([
    [{ paragraph: 4, chapter: '研究方法' }, '第 4 段 · 研究方法 · 依据：GB/T 15834-2011'],
    [{ paragraph: 4 }, '第 4 段 · 依据：GB/T 15834-2011'],
    [{ paragraph: 0, chapter: '引言' }, '全篇 · 引言 · 依据：GB/T 15834-2011'],
    [{}, '全篇 · 依据：GB/T 15834-2011'],
  ])('%j reads %s', (location, text) => {
    expect(findingLocationText(finding(location))).toBe(text);
  });
});
