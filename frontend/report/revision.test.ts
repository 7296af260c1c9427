import { describe, expect, it } from 'vitest';
import { authorThesis, bachelorOwnBands } from '../../e2e/fixtures/records';
import { toReviewRecord } from '../service/decode';
import { buildReportViewModel } from './model';
import { iss, rec } from './testRecords';
import { buildRevisionChecklist, buildRevisionPath, checklistFileName, locationText, nextStepAdvice } from './revision';

function modelOf(fields: Parameters<typeof rec>[0], baselineId = 't6-cssci') {
  const record = rec(fields);
  return { record, vm: buildReportViewModel(record, baselineId) };
}

describe('nextStepAdvice', () => {
  it.each([
    [78, 't6-cssci', '距达标线仅 2 分，属于「改一改就能过」的区间：先把上面的 P0 全部改完再重评，通常比降档投更划算。'],
    [
      70,
      't6-cssci',
      '距达标线仅 10 分，属于「改一改就能过」的区间：先把上面的 P0 全部改完再重评，通常比降档投更划算。',
    ],
    [
      77.7,
      't6-cssci',
      '距达标线仅 2.3 分，属于「改一改就能过」的区间：先把上面的 P0 全部改完再重评，通常比降档投更划算。',
    ],
    [
      65,
      't6-cssci',
      '距达标线 15 分，差距主要在结构性问题上。建议先按 P0 改完重评一次；若时间不允许，再考虑按更低一层级的判准重评，用那份报告对应目标。',
    ],
    [
      65,
      '',
      '距达标线 15 分，差距主要在结构性问题上。建议先按 P0 改完重评一次；若时间不允许，再考虑按更低一层级的判准重评，用那份报告对应目标。',
    ],
    [
      '78.0',
      't6-cssci',
      '距达标线仅 2 分，属于「改一改就能过」的区间：先把上面的 P0 全部改完再重评，通常比降档投更划算。',
    ],
    [80, 't6-cssci', null],
    [95, 't6-cssci', null],
    [40, 't2-master', null],
    [40, 't3-bachelor', null],
  ])('score %j on %j', (score, baselineId, expected) => {
    const { record, vm } = modelOf({ score }, baselineId);
    expect(nextStepAdvice(record, vm, baselineId)).toBe(expected);
  });
});

describe('buildRevisionPath', () => {
  it('orders must-fix first, then the weakest dimension, then the text order', () => {
    const dimensions = [
      { name: '强', score: 14 },
      { name: '弱', score: 6 },
      { name: '零', score: 0 },
    ];
    const issues = [
      iss('p1-strong', 'P1', { dimension: '强', location: { paragraph: 2 } }),
      iss('p1-weak', 'P1', { dimension: '弱', location: { paragraph: 50 } }),
      iss('p1-unknown', 'P1', { dimension: '无此维度', location: { paragraph: 1 } }),
      iss('p1-zero', 'P1', { dimension: '零', location: { paragraph: 70 } }),
      iss('p3', 'P3', { dimension: '弱', location: { paragraph: 1 } }),
      iss('p2', 'P2', { dimension: '弱', location: { paragraph: 1 } }),
      iss('p0', 'P0', { dimension: '强', location: { paragraph: 99 } }),
    ];
    const { record, vm } = modelOf({ dimensions, issues, score: 95 });
    const path = buildRevisionPath(vm, record, 't6-cssci');
    expect(path.steps.map((s) => [s.n, s.sev, s.title, s.dimScore])).toEqual([
      [1, 'P0', '问题 p0', 14],
      [2, 'P1', '问题 p1-zero', 0],
      [3, 'P1', '问题 p1-weak', 6],
      [4, 'P1', '问题 p1-strong', 14],
      [5, 'P1', '问题 p1-unknown', null],
      [6, 'P3', '问题 p3', 6],
    ]);
    expect(path).toMatchObject({
      gapToPass: 0,
      gapToExcellent: 0,
      passLine: 80,
      excellentLine: 90,
      lineName: '达标投稿线',
    });
  });

  it('keeps the first 10 steps of a thesis review and measures the gap to the pass line', () => {
    const record = toReviewRecord(authorThesis, authorThesis.id);
    const path = buildRevisionPath(buildReportViewModel(record, 't2-master'), record, 't2-master');
    expect(path.steps.map((s) => s.title.slice(0, 6))).toEqual([
      '访谈提纲未附', // P0, 选题与综述 13, paragraph 10
      '质性编码的信', // P0, 13, 38
      '引用格式混用', // P0, 13, 66
      '访谈对象信息', // P0, 13, 94
      '研究问题在绪', // P1, 研究方法 7
      '第四章小结与',
      '结论部分未回',
      '第五章讨论缺',
      '第三章案例选', // P1, 分析深度 11
      '图表编号不连',
    ]);
    expect(path.steps[4]).toEqual({
      n: 5,
      title: '研究问题在绪论与结论中表述不一致',
      chapter: '第二章',
      sev: 'P1',
      dimScore: 7,
    });
    expect(path).toMatchObject({
      gapToPass: 7,
      gapToExcellent: 22,
      passLine: 75,
      excellentLine: 90,
      lineName: '合格线',
    });
  });

  it('measures against the review own bands', () => {
    const record = toReviewRecord(bachelorOwnBands, bachelorOwnBands.id);
    const path = buildRevisionPath(buildReportViewModel(record, 't3-bachelor'), record, 't3-bachelor');
    expect(path).toMatchObject({
      gapToPass: 0,
      gapToExcellent: 4,
      passLine: 78,
      excellentLine: 92,
      lineName: '合格线',
    });
  });
});

describe('buildRevisionChecklist', () => {
  it('writes the whole checklist of a small review', () => {
    const record = toReviewRecord(bachelorOwnBands, bachelorOwnBands.id);
    const vm = buildReportViewModel(record, 't3-bachelor');
    expect(buildRevisionChecklist(vm, record, '本科毕业论文')).toBe(
      [
        '# 短视频平台中的非遗传播：以抖音为例 · 修改清单',
        '',
        '- 评审时间：2025-01-15 10:00',
        '- 判准：本科毕业论文 · 得分 88 · 良好',
        '- 意见总数 2 条（P0 0 / P1 1），下表列出必修与应改项',
        '',
        '| # | 级别 | 问题 | 位置 | 改法 | 验收标准 | 完成 |',
        '|---|------|------|------|------|----------|------|',
        '| 1 | P1 | 参考文献少于 15 篇 | 参考文献 |  |  | ☐ |',
        '',
        '> 由 LexiWarden 生成。改完后请用「再评一次」重评，分数变化即为改进证据。',
      ].join('\n'),
    );
  });

  it('keeps every cell on one row and the title unchanged in the heading', () => {
    const issues = [
      iss('1', 'P0', {
        title: 'A|B\n换行',
        location: { chapter: '第一章|引言', paragraph: 3 },
        suggestion: { advice: '改成\r\n两句', acceptance: null },
      }),
      iss('2', 'P4', { title: null, location: { paragraph: 9 }, suggestion: { advice: 'x', acceptance: 'a|b' } }),
      iss('3', undefined, { title: '无级别' }),
      iss('4', 'P2', { title: '可选项不列' }),
    ];
    const { record, vm } = modelOf({
      title: '标题|含竖线',
      createdAt: '2025-03-01T23:59:30.123+08:00',
      score: '79',
      bandLabel: '',
      issues,
    });
    const lines = buildRevisionChecklist(vm, record, 'CSSCI 来源期刊').split('\n');
    expect(lines.slice(0, 5)).toEqual([
      '# 标题|含竖线 · 修改清单',
      '',
      '- 评审时间：2025-03-01 23:59',
      '- 判准：CSSCI 来源期刊 · 得分 79 · ',
      '- 意见总数 4 条（P0 1 / P1 0），下表列出必修与应改项',
    ]);
    expect(lines.slice(8, 11)).toEqual([
      '| 1 | P0 | A／B 换行 | 第一章／引言 | 改成 两句 |  | ☐ |',
      '| 2 |  | 无级别 | 未定位 |  |  | ☐ |',
      '| 3 | P4 |  | 第 9 段 | x | a／b | ☐ |',
    ]);
    expect(lines[11]).toBe('');
  });

  it('has only its head when there is nothing to fix, and no review time without one', () => {
    const { record, vm } = modelOf({ issues: [iss('1', 'P2')] });
    const text = buildRevisionChecklist(vm, record, '当前判准');
    expect(text).toContain('- 评审时间：\n');
    expect(text.split('\n')[0]).toBe('# 未命名稿件 · 修改清单');
    expect(text).toContain('|---|------|------|------|------|----------|------|\n\n> 由 LexiWarden 生成。');
  });

  it('lists every issue that is not optional, beyond the ten path steps', () => {
    const record = toReviewRecord(authorThesis, authorThesis.id);
    const vm = buildReportViewModel(record, 't2-master');
    const rows = buildRevisionChecklist(vm, record, '硕士学位论文')
      .split('\n')
      .filter((line) => /^\| \d+ \|/.test(line));
    expect(rows).toHaveLength(15);
    expect(rows[0]).toBe(
      '| 1 | P0 | 访谈提纲未附录，编码过程不可追溯 | 第一章 | 针对“访谈提纲未附录，编码过程不可追溯”逐项修改。 | 导师复核通过。 | ☐ |',
    );
  });
});

describe('locationText', () => {
  it.each([
    [{ chapter: '  ', paragraph: 5 }, '  '],
    [{ paragraph: '5-6' }, '第 5-6 段'],
    [{ paragraph: 0 }, '未定位'],
  ])('%j → %j', (location, text) => {
    expect(locationText(iss('1', 'P1', { location }))).toBe(text);
  });
});

describe('checklistFileName', () => {
  it.each([
    ['一二三四五六七八九十一二三四五六七八九十多出的十个字符', '修改清单_一二三四五六七八九十一二三四五六七八九十.md'],
    ['', '修改清单_论文.md'],
    ['短标题', '修改清单_短标题.md'],
    ['😀'.repeat(25), `修改清单_${'😀'.repeat(20)}.md`],
  ])('%j → %s', (title, expected) => {
    expect(checklistFileName(title)).toBe(expected);
  });
});
