import { describe, expect, it } from 'vitest';
import { detailLines, figuresLine, filterEntries, groupDisciplines, isSummaryOnly } from './theoryMap';
import { toTheoryMap } from '../../service/decode';
import type { TheoryEntry } from '../../service/types';

const entry = (over: Partial<TheoryEntry>): TheoryEntry => ({
  name: '',
  en: '',
  core: [],
  branch: '',
  figures: [],
  method: '',
  era: '',
  critique: '',
  frontier: '',
  ...over,
});

describe('groups', () => {
  it('keeps the order in which each group first occurs, and the service order inside a group', () => {
    const { disciplines } = toTheoryMap({
      disciplines: [
        { id: '一', group: 'A' },
        { id: '二', group: 'B' },
        { id: '三', group: 'A' },
      ],
    });
    expect(groupDisciplines(disciplines).map((g) => [g.group, g.disciplines.map((d) => d.id)])).toEqual([
      ['A', ['一', '三']],
      ['B', ['二']],
    ]);
  });
});

describe('filter', () => {
  const entries = [
    entry({ name: '议程设置理论', en: 'Agenda-Setting Theory' }),
    entry({ name: 'Framing 理论', en: '' }),
    entry({ name: '沉默的螺旋', en: 'Spiral of Silence' }),
  ];
  it.each([
    ['', ['议程设置理论', 'Framing 理论', '沉默的螺旋']],
    ['   ', ['议程设置理论', 'Framing 理论', '沉默的螺旋']],
    ['  agenda ', ['议程设置理论']],
    ['THEORY', ['议程设置理论']],
    ['螺旋', ['沉默的螺旋']],
    ['Framing', ['Framing 理论']],
    // The name is matched exactly; an entry without an English name has only its name.
    ['framing', []],
    ['理论', ['议程设置理论', 'Framing 理论']],
  ])('%j keeps %j', (filter, names) => expect(filterEntries(entries, filter).map((e) => e.name)).toEqual(names));
});

describe('entry details', () => {
  it.each([
    [[{ name: '吉登斯', work: '《社会的构成》' }], '吉登斯《社会的构成》'],
    [
      [
        { name: '姚斯', work: '文学史' },
        { name: '伊瑟尔', work: '' },
      ],
      '姚斯《文学史》、伊瑟尔',
    ],
    [[{ name: '某人', work: '《甲》与《乙》' }], '某人《甲与乙》'],
  ])('figures %j read %j', (figures, line) => expect(figuresLine(figures)).toBe(line));

  it('shows only the lines whose data is present, in order', () => {
    const full = entry({
      core: ['概述', '命题一', '命题二'],
      figures: [{ name: '甲', work: '' }],
      method: '方法',
      era: '历史',
      critique: '批评',
      frontier: '前沿',
    });
    expect(detailLines(full)).toEqual([
      { label: '代表人物与著作　', content: '甲' },
      { label: '核心命题　', content: '命题一\u3000命题二' },
      { label: '方法论　', content: '方法' },
      { label: '历史与影响　', content: '历史' },
      { label: '主要批评　', content: '批评' },
      { label: '当代前沿　', content: '前沿' },
    ]);
    expect(isSummaryOnly(full)).toBe(false);
  });

  it.each([
    ['one core proposition', entry({ core: ['概述'] }), [], true],
    ['several core propositions and nothing else', entry({ core: ['概述', '命题'] }), ['核心命题　'], true],
    ['only a frontier', entry({ frontier: '前沿' }), ['当代前沿　'], false],
  ])('%s', (_case, e, labels, summaryOnly) => {
    expect(detailLines(e).map((l) => l.label)).toEqual(labels);
    expect(isSummaryOnly(e)).toBe(summaryOnly);
  });
});
