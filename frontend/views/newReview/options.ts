/** The new-review form's fixed catalogs, persona cards and templates, and the rules between its fields. */
import type { ParsedManuscript } from '../../intake/manuscript';
import type { NormsFinding } from '../../service/types';

export type PaperLanguage = 'zh' | 'en';

export interface PersonaCard {
  id: 'reviewer' | 'author';
  icon: string;
  title: string;
  who: string;
  what: string;
}

export const personaCards: readonly PersonaCard[] = [
  {
    id: 'reviewer',
    icon: '◈',
    title: '我要审别人的稿子',
    who: '导师 · 研究员 · 审稿专家',
    what: '得到一份评审意见：处置结论、主要问题、可转述给作者的修改要求',
  },
  {
    id: 'author',
    icon: '✎',
    title: '我要改自己的稿子',
    who: '教科研人士 · 学生',
    what: '得到一份修改清单：问题在哪、怎么改、改到什么程度算通过',
  },
];

export interface ReviewTemplate {
  key: string;
  name: string;
  desc: string;
  disc: string;
  target: string;
  type: string;
}

export const reviewTemplates: readonly ReviewTemplate[] = [
  {
    key: 'bachelor',
    name: '本科毕业论文',
    desc: '合格线 · 规范优先',
    disc: '新闻传播学',
    target: '本科',
    type: '实证研究 · 问卷',
  },
  {
    key: 'thesis',
    name: '学位论文',
    desc: '硕士 / 博士 · 全量检测',
    disc: '新闻传播学',
    target: '硕士',
    type: '实证研究 · 问卷',
  },
  {
    key: 'journal',
    name: '期刊投稿',
    desc: 'CSSCI / 北大核心',
    disc: '新闻传播学',
    target: 'CSSCI',
    type: '实证研究 · 问卷',
  },
  {
    key: 'revision',
    name: '返修复审',
    desc: '只跑未通过项',
    disc: '新闻传播学',
    target: 'CSSCI',
    type: '实证研究 · 问卷',
  },
];

export const disciplinesZh = [
  '新闻传播学',
  '社会学',
  '教育学',
  '中国语言文学',
  '经济学',
  '管理学',
  '历史学',
  '哲学',
  '心理学',
];
export const disciplinesEn = ['心理学', '社会学', '经济学', '生命科学', '医学', '物理学', '数学', '计算机', '哲学'];
export const targetLevelsZh = ['本科', '硕士', '博士', 'CSSCI', '北大核心', '普刊'];
export const targetLevelsEn = ['本科', '硕士', '博士', 'SSCI', 'SCI', '顶会'];
export const paperTypes = ['实证研究 · 问卷', '实证研究 · 实验', '质性研究', '文献综述', '案例研究', '理论建构'];
export const referenceFormats = ['GB/T 7714-2015', 'APA 7', 'MLA 9', 'Chicago'];
export const knowledgeBases = ['中文期刊库', '学位论文库', '互联网资源', '自建库'];
export const checkItems = ['水平评估', '结构润色', '参考文献审查', 'AI 生成检测', '图表公式规范', '英文润色'];

export function disciplinesFor(language: PaperLanguage): string[] {
  return language === 'en' ? disciplinesEn : disciplinesZh;
}

export function targetLevelsFor(language: PaperLanguage): string[] {
  return language === 'en' ? targetLevelsEn : targetLevelsZh;
}

/**
 * Discipline and target level after a switch of the paper language: a value the new language's list
 * lacks becomes the list's first discipline, or its third target level from the end.
 */
export function afterLanguageSwitch(
  language: PaperLanguage,
  disc: string,
  target: string,
): { disc: string; target: string } {
  const disciplines = disciplinesFor(language);
  const targets = targetLevelsFor(language);
  return {
    disc: disciplines.includes(disc) ? disc : disciplines[0],
    target: targets.includes(target) ? target : targets[Math.max(0, targets.length - 3)],
  };
}

/** A list with a value appended when it lacks it, so a value set from outside the list still shows. */
export function withValue(list: readonly string[], value: string): string[] {
  return list.includes(value) ? [...list] : [...list, value];
}

/** Adds the entry at the end of a multiple choice, or removes it. */
export function toggleChoice(chosen: readonly string[], entry: string): string[] {
  return chosen.includes(entry) ? chosen.filter((e) => e !== entry) : [...chosen, entry];
}

/** A count with the web view's locale digit grouping. */
export function groupDigits(value: number): string {
  return Number(value).toLocaleString();
}

/** About one minute per 1,200 words plus one; without a manuscript "约 1 分钟". */
export function estimateText(doc: ParsedManuscript | null): string {
  if (!doc) return '约 1 分钟';
  const words = Number(doc.words) || 0;
  return `${Math.max(1, Math.round(words / 1200) + 1)} 分钟左右`;
}

/** "第 N 段" (or "全篇"), the chapter when there is one, then the norm the rule rests on. */
export function findingLocationText(finding: NormsFinding): string {
  const { paragraph, chapter } = finding.location;
  const where = paragraph !== 0 ? `第 ${paragraph} 段` : '全篇';
  return `${where}${chapter !== '' ? ` · ${chapter}` : ''} · 依据：${finding.basis}`;
}
