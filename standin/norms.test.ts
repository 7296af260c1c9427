import { describe, expect, it } from 'vitest';
import { createStandin } from './server';
import { checkManuscriptNorms } from './norms';

const p = (i: number, chapter: string, text: string) => ({ i, chapter, text });

const paragraphs = [
  p(0, '引言', '本文讨论数字新闻的生产,并给出框架（见第二章。'),
  p(1, '引言', '已有研究表明。。 新闻 生产正在改变'),
  p(2, 'Method', 'We use the the survey data , as described.'),
  p(3, '参考文献', '[1] 张三. 数字新闻研究[J]. 新闻与传播研究, 2020.'),
  p(4, '参考文献', '[2] 李四. 新闻生产论. 北京: 人民出版社, 2019.'),
];

const check = (over: Partial<Parameters<typeof checkManuscriptNorms>[0]> = {}) =>
  checkManuscriptNorms({
    title: '数字新闻',
    paragraphs,
    packId: 'journal',
    refStyle: 'gbt7714',
    baseline: 't6-cssci',
    ...over,
  }) as {
    summary: Record<string, number>;
    findings: { ruleId: string; severity: string; location: { paragraph?: number } }[];
  };

const hits = (result: ReturnType<typeof check>) =>
  result.findings.map((f) => `${f.severity} ${f.ruleId} ${f.location.paragraph ?? '全篇'}`);

describe('norms check', () => {
  it('finds each rule once per paragraph, in paragraph order counted from 1, with the summary counting them', () => {
    const result = check();
    expect(hits(result)).toEqual([
      'P1 bracket-balance 1',
      'P1 halfwidth-in-cjk 1',
      'P2 repeated-punct 2',
      'P2 space-between-cjk 2',
      'P2 space-before-punct 3',
      'P2 repeated-word 3',
      'P1 ref-type-mark 5',
    ]);
    expect(result.summary).toEqual({ total: 7, rules: 9, passed: 2, p0: 0, p1: 3, p2: 4 });
  });

  it.each([
    [
      'no reference list: a P0 on the whole manuscript',
      { paragraphs: paragraphs.slice(0, 1) },
      'P0 references-present 全篇',
    ],
    ['a thesis without abstract', { packId: 'thesis', baseline: 't2-master' }, 'P0 abstract-present 全篇'],
    ['an overlong title', { title: '数'.repeat(41) }, 'P2 title-length 全篇'],
    ['APA references without a year', { refStyle: 'apa7' }, 'P1 ref-year 4'],
  ])('%s', (_name, over, hit) => {
    expect(hits(check(over))).toContain(hit);
  });

  it('runs only the punctuation rules for that pack, and the journal pack for an unknown one', () => {
    expect(
      hits(check({ packId: 'punct' })).some((h) => h.includes('ref-type-mark') || h.includes('repeated-word')),
    ).toBe(false);
    expect(hits(check({ packId: 'nope' }))).toEqual(hits(check()));
  });

  it('takes a leading list marker for no bracket', () => {
    expect(
      hits(
        check({
          paragraphs: [p(0, '参考文献', '[1] 张三. 研究[J]. 2020.'), p(1, '正文', '1) Running the tool (see below).')],
        }),
      ),
    ).toEqual([]);
  });

  it('judges each paragraph on its own: one at a time they give the findings of the whole check', () => {
    const ofParagraphs = (result: ReturnType<typeof check>) =>
      result.findings.filter((f) => f.location.paragraph !== undefined);
    const whole = ofParagraphs(check());
    // Rules that kept state between paragraphs or between checks would answer differently here.
    const alone = [...paragraphs].reverse().flatMap((one) => ofParagraphs(check({ paragraphs: [one] })));
    const byPlace = (f: (typeof whole)[number]) => f.location.paragraph;
    expect([...alone].sort((a, b) => byPlace(a)! - byPlace(b)!)).toEqual(whole);
  });
});

describe('norms routes', () => {
  it.each([
    [{ 'X-Device-Id': 'abc' }, { title: 't', paragraphs: [{ i: 0, chapter: '引言', text: '正文。' }] }, 200, undefined],
    [{}, { title: 't', paragraphs: [] }, 400, '缺少 X-Device-Id'],
    [
      { 'X-Device-Id': 'abc' },
      { title: 't', paragraphs: [{ i: 0, text: '正文' }] },
      400,
      '第 1 个段落缺少 i、chapter 或 text',
    ],
    [{ 'X-Device-Id': 'abc' }, { title: 't' }, 400, 'paragraphs 必须是列表'],
  ])('check with headers %j and body %j answers %i', async (headers, body, status, message) => {
    const standin = createStandin();
    const port = await standin.listen(0);
    try {
      const res = await fetch(`http://127.0.0.1:${port}/v1/norms/check`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', ...headers },
        body: JSON.stringify(body),
      });
      expect(res.status).toBe(status);
      const answer = (await res.json()) as { message?: string; summary?: unknown };
      if (message) expect(answer.message).toBe(message);
      else expect(answer.summary).toMatchObject({ total: 1, p0: 1 });
    } finally {
      await standin.close();
    }
  });
});
