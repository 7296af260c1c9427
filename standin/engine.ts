/**
 * A small deterministic rule engine standing in for the review: the same paragraphs always give the
 * same score, dimensions and issues. It reports its engine as "mock".
 */

export interface Paragraph {
  i: number;
  chapter: string;
  text: string;
}

const DIMENSIONS = ['选题价值', '理论框架', '研究方法', '论证逻辑', '写作规范'] as const;

const BANDS: Record<string, { excellent: number; pass: number; near: number; gap: number }> = {
  't6-cssci': { excellent: 90, pass: 80, near: 70, gap: 55 },
  't2-master': { excellent: 90, pass: 75, near: 65, gap: 50 },
  't3-bachelor': { excellent: 90, pass: 70, near: 60, gap: 45 },
};

const BAND_LABELS: Record<string, string> = {
  excellent: '优秀',
  pass: '达标',
  near: '接近达标',
  gap: '差距明显',
  reject: '不建议投稿',
};

interface Rule {
  id: string;
  severity: 'P0' | 'P1' | 'P2';
  report: 'assess' | 'polish' | 'refcheck';
  dimension: (typeof DIMENSIONS)[number];
  title: string;
  concern: string;
  test: (p: Paragraph) => boolean;
  advice: string;
  acceptance: string;
}

const RULES: Rule[] = [
  {
    id: 'long-paragraph',
    severity: 'P2',
    report: 'polish',
    dimension: '写作规范',
    title: '段落过长，论点不够集中',
    concern: '段落组织',
    test: (p) => p.text.length > 600,
    advice: '把这一段按论点拆成两到三段，每段只讲一件事。',
    acceptance: '每段不超过 400 字，段首句点明本段论点。',
  },
  {
    id: 'first-person',
    severity: 'P1',
    report: 'polish',
    dimension: '写作规范',
    title: '主观表述过多，学术语体不足',
    concern: '学术语体',
    test: (p) => /(我们认为|笔者认为|我认为|众所周知|\bwe believe\b|\bobviously\b)/i.test(p.text),
    advice: '改用有文献或数据支撑的客观陈述。',
    acceptance: '主观判断均有引用或数据支撑。',
  },
  {
    id: 'no-citation',
    severity: 'P1',
    report: 'refcheck',
    dimension: '理论框架',
    title: '论断缺少文献支撑',
    concern: '文献对话',
    test: (p) =>
      p.text.length > 300 &&
      !/(\[\d+\]|（\d{4}）|\(\d{4}\)|et al\.)/.test(p.text) &&
      /(研究|理论|theory|research)/i.test(p.text),
    advice: '为核心论断补充近五年的代表性文献。',
    acceptance: '每个核心论断至少有一条可核查的引用。',
  },
  {
    id: 'method-unclear',
    severity: 'P0',
    report: 'assess',
    dimension: '研究方法',
    title: '研究方法交代不清，结论难以复核',
    concern: '方法透明度',
    test: (p) => /(方法|method)/i.test(p.chapter) && p.text.length < 80,
    advice: '补充样本来源、抽样方式、变量测量与分析步骤。',
    acceptance: '他人按文中描述可以复现主要分析。',
  },
];

function hash(text: string): number {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619);
  }
  return h >>> 0;
}

export function bandOf(score: number, baseline: string): string {
  const b = BANDS[baseline] ?? BANDS['t6-cssci'];
  if (score >= b.excellent) return 'excellent';
  if (score >= b.pass) return 'pass';
  if (score >= b.near) return 'near';
  if (score >= b.gap) return 'gap';
  return 'reject';
}

export interface EngineInput {
  title: string;
  baseline: string;
  persona: string;
  skillId?: string;
  paragraphs: Paragraph[];
}

/** The `result` of a finished review, computed from the submitted paragraphs. */
export function reviewParagraphs(input: EngineInput): Record<string, unknown> {
  const issues: Record<string, unknown>[] = [];
  for (const p of input.paragraphs) {
    for (const rule of RULES) {
      if (issues.length >= 40 || !rule.test(p)) continue;
      issues.push({
        id: `${rule.id}-${p.i}`,
        severity: rule.severity,
        title: rule.title,
        report: rule.report,
        dimension: rule.dimension,
        concern: rule.concern,
        consensus: rule.severity === 'P0' ? '高' : '中',
        corpus: { count: 12 + (hash(rule.id) % 80), coverage: `${20 + (hash(rule.concern) % 60)}%`, consensus: '0.72' },
        evidence: { clause: `${rule.dimension}：${rule.concern}` },
        location: { chapter: p.chapter, paragraph: p.i, quote: p.text.slice(0, 60) },
        suggestion: { advice: rule.advice, acceptance: rule.acceptance, rewrite: '' },
      });
    }
  }
  const hasReferences = input.paragraphs.some((p) => /参考文献|references|bibliography/i.test(p.chapter));
  if (!hasReferences) {
    issues.unshift({
      id: 'no-references',
      severity: 'P0',
      title: '未识别到参考文献部分',
      report: 'refcheck',
      dimension: '写作规范',
      concern: '文献著录',
      location: { chapter: '', quote: '' },
      suggestion: { advice: '在正文后补充规范著录的参考文献。', acceptance: '参考文献不少于 20 条且著录完整。' },
    });
  }
  const count = (s: string) => issues.filter((i) => i.severity === s).length;
  const seed = hash(input.paragraphs.map((p) => p.text).join('\n'));
  const score = Math.max(
    35,
    Math.min(97, 90 + (seed % 6) - 8 * count('P0') - 2 * count('P1') - Math.min(6, count('P2'))),
  );
  const dimensions = DIMENSIONS.map((name, k) => {
    const hits = issues.filter((i) => i.dimension === name).length;
    return {
      name,
      score: Math.max(8, Math.min(20, Math.round(score / 5) + ((seed >> k) % 3) - 1 - hits)),
      weight: 0.2,
      comment: hits > 0 ? `发现 ${hits} 处需要处理的问题。` : '本维度表现稳定。',
    };
  });
  const band = bandOf(score, input.baseline);
  return {
    score,
    band,
    bandLabel: BAND_LABELS[band],
    dimensions,
    issues,
    meta: {
      engine: 'mock',
      truncated: false,
      totalParagraphs: input.paragraphs.length,
      sentParagraphs: input.paragraphs.length,
      baseline: `${input.baseline}@1.0.0`,
      skill: `${input.skillId || 'journalism'}@1.0.0`,
      persona: input.persona,
      ...(input.persona === 'reviewer'
        ? { verdict: score >= 80 ? '小修后录用' : '大修后再审' }
        : { calibration: '基于规则引擎的估计' }),
      matrix: [
        { concern: '方法透明度', consensus: '高' },
        { concern: '文献对话', consensus: '中' },
      ],
    },
  };
}
