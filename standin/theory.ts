/**
 * The theory map by discipline. Disciplines of two groups come interleaved, and the entries cover
 * every optional field both present and missing.
 */
import { json, type Route } from './http';

type Entry = Record<string, unknown>;

const journalism: Entry[] = [
  {
    name: '议程设置理论',
    en: 'Agenda-Setting Theory',
    core: ['媒介通过报道的显著性影响公众对议题重要性的判断', '第一层：议题显著性的转移', '第二层：属性议程的转移'],
    branch: '传播效果',
    figures: [
      { name: '麦库姆斯', work: '《议程设置：大众媒介与舆论》' },
      { name: '肖', work: '查普尔希尔研究' },
    ],
    method: '内容分析与民意调查的时间序列对照',
    era: '1972 年提出，奠定了效果研究从“有限效果”回到“强效果”的转向',
    critique: '因果方向难以确证；社交媒体时代议程来源多元',
    frontier: '网络议程设置（NAS）与跨媒介议程互动',
  },
  {
    name: '框架理论',
    en: 'Framing Theory',
    core: ['媒介通过选择与凸显构建对现实的解释'],
    branch: '传播效果',
    figures: [
      { name: '恩特曼', work: '' },
      { name: '戈夫曼', work: '框架分析' },
    ],
    method: '框架识别的归纳与演绎编码',
  },
  {
    name: '沉默的螺旋',
    en: 'Spiral of Silence',
    core: ['感知到自己是少数的人倾向于保持沉默'],
    branch: '舆论研究',
  },
  {
    name: '使用与满足理论',
    en: 'Uses and Gratifications',
    core: ['受众主动选择媒介以满足需求', '需求的社会与心理起源', '满足的获得与寻求之差'],
    branch: '',
  },
  {
    name: '媒介化理论',
    en: '',
    core: [],
    branch: '媒介与社会',
    era: '2000 年后在北欧与德国学界兴起',
    frontier: '深度媒介化与数据化',
  },
];

const literature: Entry[] = [
  {
    name: '接受美学',
    en: 'Reception Aesthetics',
    core: ['文本意义在读者的阅读中实现', '期待视野'],
    branch: '文学理论',
    figures: [{ name: '姚斯', work: '作为向文学理论挑战的文学史' }],
    critique: '过度强调读者可能消解文本的客观性',
  },
];

const sociology: Entry[] = [
  {
    name: '结构化理论',
    en: 'Structuration Theory',
    core: ['结构既是行动的中介也是行动的结果'],
    branch: '社会理论',
    figures: [{ name: '吉登斯', work: '《社会的构成》' }],
    method: '',
    era: '',
    critique: '',
    frontier: '',
  },
];

const disciplines = [
  {
    id: '新闻传播学',
    group: '社会科学',
    count: 42,
    branches: ['传播效果', '舆论研究', '媒介与社会', '新闻业务'],
    theories: journalism,
  },
  { id: '中国语言文学', group: '人文学科', count: 18, branches: ['文学理论'], theories: literature },
  { id: '社会学', group: '社会科学', count: 27, branches: ['社会理论', '社会分层'], theories: sociology },
  { id: '哲学', group: '人文学科', count: 0, branches: [], theories: [] },
];

const theoryMap = {
  disciplines,
  stats: { disciplines: disciplines.length, theories: 12873, files: 356 },
  caveat: '条目整理自各学科综述文献，仅供选题与框架参考；引用前请核对原始文献。',
};

export const theoryRoutes: Route[] = [{ method: 'GET', pattern: '/v1/theory-map', handle: () => json(200, theoryMap) }];
