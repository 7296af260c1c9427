/**
 * Norms catalog and the rule-based norms pre-check. The check is deterministic: the same paragraphs,
 * pack, reference style and baseline always give the same findings, in paragraph order.
 */
import type { Severity, WireNormsFinding } from '../frontend/service/types';
import type { Paragraph } from './engine';
import { deviceIdOf, isRecord, json, type Route } from './http';

interface CheckInput {
  title: string;
  paragraphs: Paragraph[];
  packId: string;
  refStyle: string;
  baseline: string;
}

export const normsCatalog = {
  packs: [
    { id: 'journal', name: '期刊投稿', desc: '标点、编号、参考文献与题注的通用规范' },
    { id: 'thesis', name: '学位论文', desc: '在期刊规范之外检查摘要与章节结构' },
    { id: 'punct', name: '仅标点', desc: '只检查中英文标点与空格' },
  ],
  styles: [
    { id: 'gbt7714', name: 'GB/T 7714-2015', desc: '顺序编码制，文献类型标识如 [J]、[M]' },
    { id: 'apa7', name: 'APA 7', desc: '著者-出版年制，正文引用如（Smith, 2020）' },
  ],
  refStyle: 'gbt7714',
};

const RULE_SET_VERSION = '2025.3';
const MAX_PER_RULE = 12;
const REFERENCE_CHAPTER = /参考文献|references|bibliography/i;
const CJK = '[\\u4e00-\\u9fff]';

/** Up to 24 characters on either side of a match, for the finding's evidence. */
function around(text: string, index: number, length: number): string {
  const start = Math.max(0, index - 24);
  const end = Math.min(text.length, index + length + 24);
  return `${start > 0 ? '…' : ''}${text.slice(start, end)}${end < text.length ? '…' : ''}`;
}

interface ParagraphRule {
  id: string;
  severity: Severity;
  title: string;
  basis: string;
  advice: string;
  packs: string[];
  /** Only paragraphs under the reference list (true), only the others (false), or all (undefined). */
  references?: boolean;
  styles?: string[];
  /** The first offending match in the paragraph, or undefined. */
  find: (text: string) => { index: number; length: number } | undefined;
}

const firstMatch = (pattern: RegExp) => (text: string) => {
  const m = pattern.exec(text);
  return m ? { index: m.index, length: m[0].length } : undefined;
};

function unbalancedBracket(text: string): { index: number; length: number } | undefined {
  const pairs: Record<string, string> = { ')': '(', '）': '（', ']': '[', '】': '【' };
  const open: { ch: string; index: number }[] = [];
  // A list marker such as "1)" or "a)" at the start closes nothing.
  const marker = /^\s*[\dA-Za-z]{1,3}\)/.exec(text);
  for (let i = marker ? marker[0].length : 0; i < text.length; i++) {
    const ch = text[i];
    if ('(（[【'.includes(ch)) open.push({ ch, index: i });
    else if (ch in pairs) {
      if (open.length === 0 || open[open.length - 1].ch !== pairs[ch]) return { index: i, length: 1 };
      open.pop();
    }
  }
  return open.length > 0 ? { index: open[0].index, length: 1 } : undefined;
}

const ALL_PACKS = ['journal', 'thesis', 'punct'];
const FULL_PACKS = ['journal', 'thesis'];

const PARAGRAPH_RULES: ParagraphRule[] = [
  {
    id: 'bracket-balance',
    severity: 'P1',
    title: '括号不成对',
    basis: 'GB/T 15834-2011 标点符号用法 4.9',
    advice: '补齐缺少的半边括号，中文语境用全角括号。',
    packs: ALL_PACKS,
    find: unbalancedBracket,
  },
  {
    id: 'halfwidth-in-cjk',
    severity: 'P1',
    title: '中文语句中使用了半角标点',
    basis: 'GB/T 15834-2011 标点符号用法 3.1',
    advice: '中文语句中的逗号、分号、冒号改用全角标点。',
    packs: ALL_PACKS,
    references: false,
    find: firstMatch(new RegExp(`${CJK}[,;:](?=${CJK})`)),
  },
  {
    id: 'repeated-punct',
    severity: 'P2',
    title: '标点重复',
    basis: 'GB/T 15834-2011 标点符号用法 5.1',
    advice: '删去重复的标点，每处只保留一个。',
    packs: ALL_PACKS,
    find: firstMatch(/([，。、；：！？,;!?])\1/),
  },
  {
    id: 'space-before-punct',
    severity: 'P2',
    title: '标点前多了空格',
    basis: '英文排版惯例：标点紧贴前一个词',
    advice: '删去标点前的空格。',
    packs: ALL_PACKS,
    find: firstMatch(/\w [,.;:!?](?=\s|$)/),
  },
  {
    id: 'space-between-cjk',
    severity: 'P2',
    title: '汉字之间夹有空格',
    basis: 'CY/T 154-2017 中文出版物夹用英文的编辑规范',
    advice: '删去两个汉字之间的空格。',
    packs: ALL_PACKS,
    references: false,
    find: firstMatch(new RegExp(`${CJK} (?=${CJK})`)),
  },
  {
    id: 'repeated-word',
    severity: 'P2',
    title: '词语重复',
    basis: '文字校对规范：同一词语不应无意连写',
    advice: '删去重复的词。',
    packs: FULL_PACKS,
    references: false,
    find: firstMatch(/\b([A-Za-z]{2,})\s+\1\b/i),
  },
  {
    id: 'ref-type-mark',
    severity: 'P1',
    title: '参考文献缺少文献类型标识',
    basis: 'GB/T 7714-2015 信息与文献 参考文献著录规则 4.1',
    advice: '在题名后补上文献类型标识，如 [J]、[M]、[D]、[EB/OL]。',
    packs: FULL_PACKS,
    references: true,
    styles: ['gbt7714'],
    find: (text) =>
      /\[(J|M|D|C|N|R|S|P|EB\/OL|Z)\]/.test(text) ? undefined : { index: 0, length: Math.min(30, text.length) },
  },
  {
    id: 'ref-year',
    severity: 'P1',
    title: '参考文献缺少出版年',
    basis: 'APA 7 第 9.10 节 出版日期',
    advice: '在著者后补上出版年，如 (2020)。',
    packs: FULL_PACKS,
    references: true,
    styles: ['apa7'],
    find: (text) =>
      /\((\d{4}|n\.d\.)[a-z]?\)/.test(text) ? undefined : { index: 0, length: Math.min(30, text.length) },
  },
];

interface WholeRule {
  id: string;
  severity: Severity;
  title: string;
  basis: string;
  advice: string;
  packs: string[];
  baselines?: string[];
  fails: (input: CheckInput) => boolean;
}

const WHOLE_RULES: WholeRule[] = [
  {
    id: 'references-present',
    severity: 'P0',
    title: '未找到参考文献部分',
    basis: 'GB/T 7714-2015 信息与文献 参考文献著录规则 3.1',
    advice: '在正文后另起一章“参考文献”，逐条著录引用过的文献。',
    packs: FULL_PACKS,
    fails: ({ paragraphs }) =>
      !paragraphs.some(
        (p) => REFERENCE_CHAPTER.test(p.chapter) || /^(参考文献|references|bibliography)$/i.test(p.text.trim()),
      ),
  },
  {
    id: 'abstract-present',
    severity: 'P0',
    title: '未找到摘要',
    basis: 'GB/T 7713.1-2006 学位论文编写规则 5.2.2',
    advice: '在正文前补上中英文摘要，写明目的、方法、结果与结论。',
    packs: ['thesis'],
    baselines: ['t2-master', 't3-bachelor'],
    fails: ({ paragraphs }) =>
      !paragraphs.some((p) => /摘\s*要|abstract/i.test(p.chapter) || /^(摘\s*要|abstract)\b/i.test(p.text)),
  },
  {
    id: 'title-length',
    severity: 'P2',
    title: '题名过长',
    basis: 'GB/T 7713.2-2022 学术论文编写规则 5.1.1',
    advice: '题名一般不超过 25 个汉字（或 15 个英文词），可用副题名补充。',
    packs: FULL_PACKS,
    fails: ({ title }) => title.length > 40,
  },
];

/** Runs the pack's rules over the paragraphs; each rule counts as passed when it finds nothing. */
export function checkManuscriptNorms(input: CheckInput): Record<string, unknown> {
  const started = performance.now();
  const findings: WireNormsFinding[] = [];
  // A pack the catalog does not know runs the journal pack.
  const pack = ALL_PACKS.includes(input.packId) ? input.packId : 'journal';
  const paragraphRules = PARAGRAPH_RULES.filter(
    (r) => r.packs.includes(pack) && (!r.styles || r.styles.includes(input.refStyle)),
  );
  const wholeRules = WHOLE_RULES.filter(
    (r) => r.packs.includes(pack) && (!r.baselines || r.baselines.includes(input.baseline)),
  );
  let failedRules = 0;
  for (const rule of wholeRules) {
    if (!rule.fails(input)) continue;
    failedRules += 1;
    findings.push({
      ruleId: rule.id,
      severity: rule.severity,
      title: rule.title,
      location: {},
      basis: rule.basis,
      advice: rule.advice,
    });
  }
  const perRule = new Map<string, number>();
  for (const p of input.paragraphs) {
    const inReferences = REFERENCE_CHAPTER.test(p.chapter);
    for (const rule of paragraphRules) {
      if (rule.references !== undefined && rule.references !== inReferences) continue;
      if ((perRule.get(rule.id) ?? 0) >= MAX_PER_RULE) continue;
      const hit = rule.find(p.text);
      if (!hit) continue;
      perRule.set(rule.id, (perRule.get(rule.id) ?? 0) + 1);
      findings.push({
        ruleId: rule.id,
        severity: rule.severity,
        title: rule.title,
        // Paragraphs are counted from 1 for the reader; a finding without a number concerns the whole text.
        location: { paragraph: p.i + 1, chapter: p.chapter },
        basis: rule.basis,
        evidence: around(p.text, hit.index, hit.length),
        advice: rule.advice,
      });
    }
  }
  failedRules += perRule.size;
  const rules = paragraphRules.length + wholeRules.length;
  const count = (s: Severity) => findings.filter((f) => f.severity === s).length;
  return {
    summary: {
      total: findings.length,
      rules,
      passed: rules - failedRules,
      p0: count('P0'),
      p1: count('P1'),
      p2: count('P2'),
    },
    findings,
    elapsedMs: Math.max(1, Math.round(performance.now() - started)),
    ruleSetVersion: RULE_SET_VERSION,
  };
}

/** The first problem of a check request's body, in Chinese, or undefined. */
function checkProblem(body: unknown): string | undefined {
  if (!isRecord(body)) return '请求体必须是 JSON 对象';
  if (typeof body.title !== 'string') return 'title 必须是文本';
  if (!Array.isArray(body.paragraphs)) return 'paragraphs 必须是列表';
  const bad = body.paragraphs.findIndex(
    (p) => !isRecord(p) || typeof p.i !== 'number' || typeof p.chapter !== 'string' || typeof p.text !== 'string',
  );
  if (bad >= 0) return `第 ${bad + 1} 个段落缺少 i、chapter 或 text`;
  for (const key of ['packId', 'refStyle', 'baseline']) {
    if (body[key] !== undefined && typeof body[key] !== 'string') return `${key} 必须是文本`;
  }
  return undefined;
}

export const normsRoutes: Route[] = [
  { method: 'GET', pattern: '/v1/norms/catalog', handle: () => json(200, normsCatalog) },
  {
    method: 'POST',
    pattern: '/v1/norms/check',
    handle(req) {
      if (!deviceIdOf(req)) return json(400, { error: 'device_required', message: '缺少 X-Device-Id' });
      const problem = checkProblem(req.body);
      if (problem) return json(400, { error: 'bad_request', message: problem });
      const body = req.body as Record<string, unknown>;
      return json(
        200,
        checkManuscriptNorms({
          title: body.title as string,
          paragraphs: body.paragraphs as Paragraph[],
          packId: (body.packId as string | undefined) ?? 'journal',
          refStyle: (body.refStyle as string | undefined) ?? normsCatalog.refStyle,
          baseline: (body.baseline as string | undefined) ?? 't6-cssci',
        }),
      );
    },
  },
];
