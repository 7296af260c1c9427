import { describe, expect, it } from 'vitest';
import { reviewerJournal } from '../../e2e/fixtures/records';
import { toReviewRecord } from '../service/decode';
import { buildReviewLetter } from './letter';
import { iss, rec } from './testRecords';
import { buildReportViewModel } from './model';

function letterOf(fields: Parameters<typeof rec>[0], label = 'CSSCI 来源期刊'): string {
  const record = rec(fields);
  return buildReviewLetter(buildReportViewModel(record, 't6-cssci'), record, label);
}

/** The body of one titled block of the letter. */
function block(letter: string, title: string): string {
  const found = letter.split('\n\n').find((part) => part.startsWith(`${title}\n`));
  if (found === undefined) throw new Error(`no block ${title}`);
  return found.slice(title.length + 1);
}

describe('buildReviewLetter', () => {
  it('writes the whole letter of a reviewer review', () => {
    const record = toReviewRecord(reviewerJournal, reviewerJournal.id);
    const letter = buildReviewLetter(buildReportViewModel(record, 't6-cssci'), record, 'CSSCI 来源期刊');
    expect(letter).toBe(
      [
        '【总体评价】',
        '该论文按「CSSCI 来源期刊」层级的判准评审，综合得分 72 分（接近达标）。其中理论框架、研究设计等维度得分不足 10 分（满分 20），是影响整体水平的主要短板。处置建议：大修后再审。',
        '',
        '【主要问题】',
        '1. 【P0】研究假设与理论框架脱节（二、文献综述）',
        '2. 【P0】抽样方法与样本代表性说明不足（三、研究方法）',
        '3. 【P0】回归模型未控制媒介使用时长（四、研究发现）',
        '4. 【P1】参考文献 [12] 与正文引用年份不一致（参考文献）',
        '5. 【P1】核心概念“新闻回避”的操作化定义缺失（二、文献综述）',
        '6. 【P1】结论将相关关系表述为因果关系（五、结论与讨论）',
        '',
        '【修改要求】',
        '1. 逐条说明每个假设由哪一理论推出。（验收标准：每个假设都能回溯到一条理论命题。）',
        '2. 补充抽样框、配额与回收率，并讨论样本偏差的方向。（验收标准：方法部分可复现抽样过程。）',
        '3. 加入每日媒介使用时长作为控制变量并报告稳健性检验。',
        '4. 核对 [12] 的出版年份并统一。',
        '5. 给出新闻回避的操作化定义，并说明与已有量表的对应关系。（验收标准：定义可测量，且引用至少一个成熟量表。）',
        '6. 把“导致”改为“与……相关”，并在局限中说明因果推断的边界。（验收标准：结论措辞与研究设计的推断强度一致。）',
        '',
        '（本评语由 LexiWarden 依据 CSSCI 来源期刊 判准生成，共 7 条意见，P0 3 条。建议结合本人判断使用。）',
      ].join('\n'),
    );
  });

  it('writes an empty review as such', () => {
    expect(letterOf({ score: 81, bandLabel: '' }, '当前判准')).toBe(
      '【总体评价】\n该论文按「当前判准」层级的判准评审，综合得分 81 分（未给判定）。各维度得分分布均衡，未见明显短板。\n\n' +
        '【主要问题】\n未发现必修及以上级别问题。\n\n【修改要求】\n无。\n\n' +
        '（本评语由 LexiWarden 依据 当前判准 判准生成，共 0 条意见，P0 0 条。建议结合本人判断使用。）',
    );
  });

  it.each([
    [85, '综合得分 85 分'],
    ['85.0', '综合得分 85.0 分'],
    ['八十五', '综合得分 八十五 分'],
  ])('writes the score %j as received', (score, text) => {
    expect(letterOf({ score })).toContain(text);
  });

  it.each([
    ['one low dimension', [{ name: '方法', score: 4 }], '其中方法维度得分不足'],
    [
      'two low dimensions',
      [
        { name: '方法', score: 4 },
        { name: '理论', score: 9 },
      ],
      '其中方法、理论等维度得分不足',
    ],
  ])('names the weak dimensions: %s', (_case, dimensions, expected) => {
    expect(letterOf({ dimensions })).toContain(expected);
  });

  it.each([
    ['a verdict already ending in 。 gets another', ' 小修后录用。 ', '处置建议：小修后录用。。'],
    ['a blank verdict is left out', '   ', '未见明显短板。'],
  ])('%s', (_case, verdict, ending) => {
    expect(block(letterOf({ meta: { verdict } }), '【总体评价】').endsWith(ending)).toBe(true);
  });

  it('lists at most 8 issues, must-fix before should-fix, while counting all of them', () => {
    const issues = [
      ...Array.from({ length: 3 }, (_, i) => iss(`b${i}`, 'P1', { location: { paragraph: i + 1 } })),
      ...Array.from({ length: 9 }, (_, i) => iss(`a${i}`, 'P0', { location: { paragraph: i + 10 } })),
    ];
    const letter = letterOf({ issues });
    const lines = block(letter, '【主要问题】').split('\n');
    expect(lines).toHaveLength(8);
    expect(lines[0]).toBe('1. 【P0】问题 a0（第 10 段）');
    expect(lines[7]).toBe('8. 【P0】问题 a7（第 17 段）');
    expect(letter).toContain('共 12 条意见，P0 9 条。');
  });

  it('numbers only the requirement lines it writes, one per distinct advice', () => {
    const issues = [
      iss('1', 'P0', {
        location: { chapter: '   ', paragraph: 1 },
        suggestion: { advice: ' 补充样本说明 ', acceptance: ' 可复现 ' },
      }),
      iss('2', 'P0', { location: { paragraph: 2 }, suggestion: { advice: '补充样本说明', acceptance: '另一条' } }),
      iss('3', 'P0', { location: { paragraph: 3 }, suggestion: { acceptance: '只有验收标准' } }),
      iss('4', 'P1', { location: { paragraph: 4 }, suggestion: { advice: '统一术语', acceptance: '  ' } }),
      iss('5', 'P2', { location: { paragraph: 5 }, suggestion: { advice: '可选的润色' } }),
    ];
    const letter = letterOf({ issues });
    expect(block(letter, '【修改要求】')).toBe('1. 补充样本说明（验收标准：可复现）\n2. 统一术语');
    // A chapter of blanks is used as it stands.
    expect(block(letter, '【主要问题】').split('\n')[0]).toBe('1. 【P0】问题 1（   ）');
  });
});
