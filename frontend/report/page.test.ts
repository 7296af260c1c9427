import { describe, expect, it } from 'vitest';
import {
  criteriaLabel,
  dispositionText,
  filterIssues,
  issueSearchText,
  recordBaselineId,
  reportHeading,
  reviewPresetOf,
  rulerX,
  shownIssueIndex,
} from './page';
import { iss, rec } from './testRecords';

describe('reviewPresetOf', () => {
  it.each([
    ['t2-master@1.3.0', 's1@2', '硕士', 'zh', 's1'],
    ['t3-bachelor@1.0.0', undefined, '本科', 'zh', undefined],
    ['t6-cssci@1.0.0', '', 'CSSCI', 'zh', undefined],
    ['t6-cssci-EN@1.0', 'en-skill', 'CSSCI', 'en', 'en-skill'],
    [undefined, undefined, 'CSSCI', 'zh', undefined],
  ])('baseline %j, skill %j', (baseline, skill, target, language, skillId) => {
    const preset = reviewPresetOf(rec({ title: '论文甲', meta: { baseline, skill } }));
    expect(preset).toEqual({
      disc: '新闻传播学',
      target,
      language,
      norm: 'GB/T 7714-2015',
      fileName: '论文甲',
      ...(skillId ? { skillId } : {}),
    });
    expect('skillId' in preset).toBe(skillId !== undefined);
  });

  it('hands over an empty file name for an untitled review', () => {
    expect(reviewPresetOf(rec({ title: '' })).fileName).toBe('');
  });
});

describe('criteria labels', () => {
  it.each([
    [{ baseline: 't2-master@1.3.0' }, 't2-master', '硕士学位论文', '硕士学位论文'],
    [{ baseline: 'x9-phd@2' }, 'x9-phd', 'x9-phd', 'x9-phd'],
    [{ baseline: 'constructor' }, 'constructor', 'constructor', 'constructor'],
    [{}, '', '评审判准', '当前判准'],
  ])('%j', (meta, id, header, card) => {
    const baselineId = recordBaselineId(rec({ meta }));
    expect(baselineId).toBe(id);
    expect(criteriaLabel(baselineId, '评审判准')).toBe(header);
    expect(criteriaLabel(baselineId, '当前判准')).toBe(card);
  });
});

describe('filterIssues', () => {
  const issues = [
    iss('a', 'P0', { title: '抽样说明不足', suggestion: { advice: '补充' }, location: { quote: 'Survey 数据' } }),
    iss('b', 'P1', { title: '概念', suggestion: { advice: '定义' } }),
    iss('c', 'P3', { title: '抽样框' }),
    iss('d', 'P1', { title: '无改法', suggestion: null, location: null }),
  ];
  const texts = issues.map(issueSearchText);

  it.each([
    ['all', '', ['a', 'b', 'c', 'd']],
    ['P1', '', ['b', 'd']],
    ['P2', '', []],
    ['all', '   ', ['a', 'b', 'c', 'd']],
    ['all', ' 抽样 ', ['a', 'c']],
    ['P0', '抽样', ['a']],
    ['all', '足补', ['a']],
    ['all', 'survey', []],
    ['all', 'Survey', ['a']],
    ['all', '念定', ['b']],
  ] as const)('filter %s, query %j', (filter, query, expected) => {
    expect(filterIssues(issues, texts, filter, query).map((i) => i.id)).toEqual(expected);
  });
});

describe('shownIssueIndex', () => {
  const list = [iss('a', 'P0'), iss('b', 'P1')];
  it.each([
    ['nothing picked', list, '', 0],
    ['the picked issue', list, 'b', 1],
    ['a picked issue the filter hides', list, 'zzz', 0],
    ['an empty list', [], 'a', -1],
  ])('%s', (_case, filtered, selected, expected) => {
    expect(shownIssueIndex(filtered, selected)).toBe(expected);
  });
});

describe('rulerX', () => {
  it.each([
    [0, 6],
    [100, 614],
    [50, 310],
    [120, 614],
    [-5, 6],
  ])('%d → %d', (score, x) => {
    expect(rulerX(score)).toBe(x);
  });
});

describe('report heading', () => {
  it.each([
    [
      { createdAt: '2026-03-04T05:06:07Z', meta: { skill: 's1', modelName: 'm-large', model: 'm' } },
      't2-master',
      { criteria: '硕士学位论文 · 3 条意见 · 2026-03-04 05:06', skill: 's1', model: 'm-large' },
    ],
    [{ meta: { model: 'm' } }, '', { criteria: '评审判准 · 3 条意见', skill: '—', model: 'm' }],
    [{ meta: {} }, 'x-unknown', { criteria: 'x-unknown · 3 条意见', skill: '—', model: '—' }],
  ])('%j under %j', (fields, baselineId, heading) => {
    expect(reportHeading(rec(fields), baselineId, 3)).toEqual(heading);
  });

  it.each([
    [{ verdict: '小修后录用', calibration: '接近' }, '小修后录用'],
    [{ verdict: '', calibration: '接近' }, '接近'],
    [{}, '（模型未返回，见意见自行判断）'],
  ])('disposition of %j', (meta, text) => {
    expect(dispositionText(rec({ meta }))).toBe(text);
  });
});
