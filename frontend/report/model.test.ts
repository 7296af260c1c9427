import { describe, expect, it } from 'vitest';
import {
  bandLegend,
  buildReportViewModel,
  coverageNumber,
  describeEngine,
  isDegreeBaseline,
  locationLabel,
  resolveScoreBands,
} from './model';
import { iss, rec } from './testRecords';

const at = (paragraph: unknown, chapter?: unknown) => ({ location: { paragraph, chapter } });

describe('resolveScoreBands', () => {
  it.each([
    [
      'own bounds given as numeric texts',
      { excellent: '85', pass: ' 75', near: '65 ', gap: '50' },
      't6-cssci',
      [85, 75, 65, 50],
    ],
    ['own bounds missing one member', { excellent: 85, pass: 75, near: 65 }, 't2-master', [90, 75, 65, 50]],
    ['own bounds with a word', { excellent: 85, pass: '及格', near: 65, gap: 50 }, 't3-bachelor', [90, 70, 60, 45]],
    ['own bounds out of order are kept', { excellent: 10, pass: 20, near: 30, gap: 40 }, 't6-cssci', [10, 20, 30, 40]],
    ['no own bounds, unknown baseline', undefined, 't9-phd', [90, 80, 70, 55]],
    ['no own bounds, empty baseline', undefined, '', [90, 80, 70, 55]],
    ['a baseline named like a prototype member', undefined, 'constructor', [90, 80, 70, 55]],
  ])('%s', (_case, scoreBands, baselineId, [excellent, pass, near, gap]) => {
    expect(resolveScoreBands(rec({ meta: { scoreBands } }), baselineId)).toEqual({ excellent, pass, near, gap });
  });
});

describe('baselines', () => {
  it.each([
    ['t3-bachelor@1.0.0', true],
    ['t2-master', true],
    ['t6-cssci', false],
    ['', false],
    [undefined, false],
    ['t2-masterx@1.0', false],
  ])('isDegreeBaseline(%j) is %s', (ref, expected) => {
    expect(isDegreeBaseline(ref)).toBe(expected);
  });

  it('writes the legend for journal and thesis baselines', () => {
    expect(bandLegend({ excellent: 90, pass: 80, near: 70, gap: 55 }, 't6-cssci')).toBe(
      '55 以下不建议按当前目标投稿 · 70 接近 · 80 达标 · 90 优秀',
    );
    expect(bandLegend({ excellent: 90, pass: 75.5, near: 65, gap: 50 }, 't2-master@1.3.0')).toBe(
      '50 以下未达合格线 · 65 接近 · 75.5 达标 · 90 优秀',
    );
  });
});

describe('describeEngine', () => {
  it.each([
    ['llm with model name', { engine: 'llm', modelName: 'qwen-max', model: 'x' }, '模型评审 · qwen-max', 'ok', false],
    ['llm falls back to model', { engine: 'llm', modelName: '', model: 'glm-4' }, '模型评审 · glm-4', 'ok', false],
    ['llm without a name', { engine: 'llm' }, '模型评审', 'ok', false],
    [
      'llm truncated',
      { engine: 'llm', truncated: true, totalParagraphs: 400, sentParagraphs: 300 },
      '模型评审',
      'info',
      true,
    ],
    ['llm truncated of 0 paragraphs', { engine: 'llm', truncated: true, totalParagraphs: 0 }, '模型评审', 'ok', false],
    ['llm "truncated" false', { engine: 'llm', truncated: false, totalParagraphs: 400 }, '模型评审', 'ok', false],
    [
      'mock truncated',
      { engine: 'mock', truncated: 1, totalParagraphs: '400' },
      '规则引擎评审（未配置模型）',
      'warn',
      true,
    ],
    ['fallback', { engine: 'mock-fallback' }, '降级评审（模型调用失败）', 'warn', false],
    ['LLM in capitals', { engine: 'LLM' }, '评审来源未知（旧档案）', 'info', false],
    ['no engine', {}, '评审来源未知（旧档案）', 'info', false],
  ])('%s', (_case, meta, label, level, truncated) => {
    const engine = describeEngine(rec({ meta }));
    expect(engine.label).toBe(label);
    expect(engine.level).toBe(level);
    expect(engine.truncation !== null).toBe(truncated);
  });

  it('carries the paragraphs sent, 0 when the service left them out', () => {
    expect(describeEngine(rec({ meta: { engine: 'mock', truncated: true, totalParagraphs: 412 } })).truncation).toEqual(
      {
        sent: 0,
        total: 412,
      },
    );
  });

  it('explains a fallback with the reason cut to 120 characters, and without a reason when empty', () => {
    const reason = '模'.repeat(100) + 'x'.repeat(200);
    const detail = describeEngine(rec({ meta: { engine: 'mock-fallback', llmError: reason } })).detail;
    expect(detail).toBe(
      '本次评审的模型调用失败，已自动降级为规则引擎评审。（原因：' +
        '模'.repeat(100) +
        'x'.repeat(20) +
        '）规则引擎只覆盖格式与结构类问题，不包含学科内容判断；建议稍后在「评审记录」里重评一次，或先参考本报告中的格式类意见。',
    );
    expect(describeEngine(rec({ meta: { engine: 'mock-fallback', llmError: '' } })).detail).not.toContain('原因');
    expect(describeEngine(rec({ meta: { engine: 'llm' } })).detail).toBe('');
  });
});

describe('locationLabel and coverageNumber', () => {
  it.each([
    [{ chapter: ' 第三章 ', paragraph: 5 }, '第三章'],
    [{ chapter: '   ', paragraph: 5 }, '第 5 段'],
    [{ paragraph: '7' }, '第 7 段'],
    [{ paragraph: '5-6' }, '第 5-6 段'],
    [{ paragraph: '' }, '未定位'],
    [{ paragraph: 0 }, '未定位'],
    [{ paragraph: null }, '未定位'],
    [undefined, '未定位'],
  ])('%j → %s', (location, expected) => {
    expect(locationLabel(iss('i', 'P1', { location }))).toBe(expected);
  });

  it.each([
    ['45%', 45],
    ['12.5%', 12.5],
    ['%', 0],
    ['高', 0],
    [undefined, 0],
  ])('coverage %j → %d', (coverage, expected) => {
    expect(coverageNumber(coverage)).toBe(expected);
  });
});

describe('buildReportViewModel', () => {
  it('orders by severity rank, then paragraph, keeping the service order on ties', () => {
    const issues = [
      iss('p3', 'P3', at(1)),
      iss('b', 'P1', at(12)),
      iss('none', undefined, at(2)),
      iss('a', 'P1', at(3)),
      iss('c', 'P1', {}),
      iss('z', 'P2', at(1)),
      iss('x', 'P0', at('40')),
      iss('y', 'P0', at(40)),
    ];
    const vm = buildReportViewModel(rec({ issues }), 't6-cssci');
    expect(vm.ordered.map((i) => i.id)).toEqual(['x', 'y', 'c', 'a', 'b', 'z', 'p3', 'none']);
    expect(vm.ordered[0]).toBe(issues[6]);
    expect(vm.counts).toEqual({ p0: 2, p1: 3, p2: 1, total: 8, paragraphs: 5 });
  });

  it.each<[string, unknown[], number]>([
    ['numbers', [3, 12], 2],
    ['a number given as text', ['5'], 0],
    ['the number 0', [0], 1],
    ['a repeated number, once as text too', [5, 5, '5', 7], 2],
    ['null', [null], 0],
    ['no paragraph', [undefined], 0],
  ])('counts the distinct paragraphs sent as JSON numbers: %s', (_case, paragraphs, count) => {
    const issues = paragraphs.map((paragraph, k) =>
      iss(String(k), 'P1', { location: paragraph === undefined ? { chapter: '引言' } : { paragraph } }),
    );
    expect(buildReportViewModel(rec({ issues }), '').counts.paragraphs).toBe(count);
  });

  it('scores dimensions out of 20 and marks the low ones', () => {
    const dimensions = [
      { name: '甲', score: 10, weight: 0.2 },
      { name: '乙', score: 9.5, weight: '0.3' },
      { name: '丙', weight: 0.1 },
      { name: '丁', score: null },
      { name: '戊', score: '8' },
    ];
    const vm = buildReportViewModel(rec({ dimensions }), '');
    expect(vm.dims).toEqual([
      { name: '甲', score: 10, weight: 0.2, low: false },
      { name: '乙', score: 9.5, weight: 0.3, low: true },
      { name: '丙', score: 0, weight: 0.1, low: false },
      { name: '丁', score: 0, weight: 0, low: true },
      { name: '戊', score: 8, weight: 0, low: true },
    ]);
    expect(vm.lowDimCount).toBe(3);
  });

  it('takes a concern from the first listed issue with corpus data, then the matrix, highest coverage first', () => {
    const issues = [
      iss('1', 'P1', { concern: '无语料' }),
      iss('2', 'P1', { concern: ' 研究设计 ', consensus: '高', corpus: { coverage: '40%' } }),
      iss('3', 'P0', { concern: '研究设计', consensus: '低', corpus: { coverage: '90%' } }),
      iss('4', 'P1', { concern: '伦理', corpus: {} }),
      iss('5', 'P1', { concern: '抽样', consensus: '中', corpus: { coverage: '75%' } }),
      iss('6', 'P1', { concern: '文风', corpus: { coverage: '很多' } }),
      iss('7', 'P1', { concern: '   ', corpus: { coverage: '99%' } }),
    ];
    const matrix = [
      { concern: '研究设计', consensus: '中' },
      'not a row',
      { concern: ' 理论 ', consensus: '高' },
      { concern: '' },
    ];
    const vm = buildReportViewModel(rec({ issues, meta: { matrix } }), '');
    expect(vm.concerns).toEqual([
      { name: '抽样', coverage: '75%', level: '中' },
      { name: '研究设计', coverage: '40%', level: '高' },
      { name: '伦理', coverage: '', level: '' },
      { name: '文风', coverage: '很多', level: '' },
      { name: '理论', coverage: '', level: '高' },
    ]);
  });

  it('groups issues by location, heaviest first, then by must-fix count, then by first occurrence', () => {
    const issues = [
      iss('1', 'P1', at(1, '甲')),
      iss('2', 'P1', at(2, '乙')),
      iss('3', 'P0', at(3, '乙')),
      iss('4', 'P1', at(4, '丙')),
      iss('5', 'P1', at(5, '甲')),
      iss('6', 'P2', at(6, '丁')),
      iss('7', 'P2', at(0)),
      iss('8', 'P1', at(9, '   ')),
    ];
    const vm = buildReportViewModel(rec({ issues }), '');
    expect(vm.chapters).toEqual([
      { name: '乙', count: 2, p0: 1 },
      { name: '甲', count: 2, p0: 0 },
      { name: '丙', count: 1, p0: 0 },
      { name: '丁', count: 1, p0: 0 },
      { name: '未定位', count: 1, p0: 0 },
      { name: '第 9 段', count: 1, p0: 0 },
    ]);
  });

  it('sums up in one verdict line and lists the first three must-fix issues', () => {
    const vm = buildReportViewModel(
      rec({
        dimensions: [
          { name: 'a', score: 3 },
          { name: 'b', score: 9 },
          { name: 'c', score: 15 },
        ],
        issues: [
          iss('1', 'P0', { ...at(9, '第四章'), concern: '研究设计', corpus: { coverage: '50%' } }),
          iss('2', 'P0', at(2)),
          iss('3', 'P0', at(5, '第二章')),
          iss('4', 'P0', at(7)),
          iss('5', 'P1', at(1)),
        ],
      }),
      '',
    );
    expect(vm.verdictLine).toBe('2 个维度不足 10 分（满分 20）；问题最集中在「研究设计」；4 条必须先改。');
    expect(vm.top3).toEqual([
      { title: '问题 2', chapter: '第 2 段' },
      { title: '问题 3', chapter: '第二章' },
      { title: '问题 4', chapter: '第 7 段' },
    ]);
  });

  it('gives an empty review every figure at zero', () => {
    const vm = buildReportViewModel(rec({ issues: 'nope', dimensions: null, meta: { matrix: 'x' } }), '');
    expect(vm).toMatchObject({
      verdictLine: '没有必修级问题。',
      counts: { p0: 0, p1: 0, p2: 0, total: 0, paragraphs: 0 },
      top3: [],
      dims: [],
      lowDimCount: 0,
      concerns: [],
      byReport: { assess: 0, polish: 0, refcheck: 0 },
      chapters: [],
      ordered: [],
      bands: { excellent: 90, pass: 80, near: 70, gap: 55 },
    });
  });

  it('counts issues per report kind, exact words only', () => {
    const issues = ['assess', 'polish', 'polish', 'refcheck', 'Polish', undefined].map((report, i) =>
      iss(String(i), 'P1', { report }),
    );
    expect(buildReportViewModel(rec({ issues }), '').byReport).toEqual({ assess: 1, polish: 2, refcheck: 1 });
  });
});
