import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseManuscript, type ParsedManuscript } from '../../intake/manuscript';
import { checkNorms, getNormsCatalog } from '../../service/client';
import { toNormsCheckResult } from '../../service/decode';
import type { NormsCheckResult, ReviewPreset } from '../../service/types';
import { NewReviewPage } from './NewReviewPage';

vi.mock('../../intake/manuscript', () => ({ parseManuscript: vi.fn() }));
vi.mock('../../service/client', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../service/client')>()),
  getNormsCatalog: vi.fn(),
  checkNorms: vi.fn(),
}));

const manuscript = (over: Partial<ParsedManuscript> = {}): ParsedManuscript => ({
  fileName: 'draft.docx',
  title: '数字新闻的生产',
  words: 12345,
  chapterCount: 5,
  sectionCount: 12,
  refCount: 31,
  paragraphs: [{ i: 0, chapter: '引言', text: '本文讨论数字新闻。' }],
  warnings: [],
  parsedMs: 40,
  ...over,
});

const catalog = {
  packs: [
    { id: 'journal', name: '期刊投稿', desc: '通用规范' },
    { id: 'thesis', name: '学位论文', desc: '摘要与结构' },
  ],
  styles: [
    { id: 'gbt7714', name: 'GB/T 7714-2015', desc: '顺序编码制' },
    { id: 'apa7', name: 'APA 7', desc: '著者-出版年制' },
  ],
  refStyle: 'gbt7714',
};

/** The check's answer as the service sends it, decoded as the client receives it. */
const openResult: NormsCheckResult = toNormsCheckResult({
  summary: { total: 3, rules: 9, passed: 6, p0: 1, p1: 2, p2: 0 },
  findings: [
    {
      ruleId: 'a',
      severity: 'P0',
      title: '未找到参考文献部分',
      location: {},
      basis: 'GB/T 7714-2015',
      advice: '补上参考文献。',
    },
    {
      ruleId: 'b',
      severity: 'P1',
      title: '括号不成对',
      location: { paragraph: 4, chapter: '研究方法' },
      basis: 'GB/T 15834-2011',
      evidence: '框架（见第二章。',
      advice: '补齐括号。',
    },
    {
      ruleId: 'c',
      severity: 'P1',
      title: '半角标点',
      location: { paragraph: 0 },
      basis: 'GB/T 15834-2011',
      advice: '改全角。',
    },
  ],
  elapsedMs: 12,
  ruleSetVersion: '2025.3',
});

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function renderPage(preset: ReviewPreset | null = null) {
  const onStart = vi.fn();
  const onToast = vi.fn();
  render(<NewReviewPage preset={preset} onStart={onStart} onToast={onToast} />);
  return { onStart, onToast };
}

const fileInput = () => document.querySelector<HTMLInputElement>('input[type=file]')!;
const file = (name = 'draft.docx') => new File(['x'], name);
const pick = (...files: File[]) => fireEvent.change(fileInput(), { target: { files } });
const flush = () => act(async () => undefined);
const button = (name: string | RegExp) => screen.getByRole('button', { name });
const pressed = (name: string | RegExp) => button(name).getAttribute('aria-pressed');
const row = (label: string) =>
  [...document.querySelectorAll('.kv')].find((r) => r.querySelector('span')?.textContent === label)?.querySelector('b')
    ?.textContent;
const startButton = () => document.querySelector<HTMLButtonElement>('.sum-card .btn-primary')!;
const panel = () => [...document.querySelectorAll('.card')].find((c) => c.textContent?.startsWith('规范预检'));
const lastCheck = () => vi.mocked(checkNorms).mock.calls.at(-1);

/** Picks a file that parses into the given manuscript and lets the parse and its pre-check settle. */
async function load(doc = manuscript()) {
  vi.mocked(parseManuscript).mockResolvedValueOnce(doc);
  pick(file(doc.fileName));
  await flush();
}

beforeEach(() => {
  vi.mocked(getNormsCatalog).mockResolvedValue(catalog);
  vi.mocked(checkNorms).mockResolvedValue(openResult);
});
afterEach(() => vi.resetAllMocks());

describe('a fresh page', () => {
  it('starts from the defaults, with the start disabled and no pre-check panel', async () => {
    renderPage();
    await flush();
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('新建评审');
    expect(pressed(/我要改自己的稿子/)).toBe('true');
    expect(pressed(/我要审别人的稿子/)).toBe('false');
    expect(document.querySelector('.tpl.on')?.textContent).toBe('期刊投稿CSSCI / 北大核心');
    expect(screen.getByLabelText<HTMLSelectElement>('学科').value).toBe('新闻传播学');
    expect([...document.querySelectorAll('.opt.on')].map((o) => o.textContent)).toEqual([
      '✓中文',
      '✓CSSCI',
      '✓实证研究 · 问卷',
    ]);
    expect(row('论文')).toBe('未选择');
    expect(row('字数 / 章节')).toBe('—');
    expect(row('学科 / 目标')).toBe('新闻传播学 × CSSCI');
    expect(row('知识库 / 检测项')).toBe('2 个 / 3 项');
    expect(row('预计耗时')).toBe('约 1 分钟');
    expect(startButton().disabled).toBe(true);
    expect(startButton().title).toBe('请先上传 .docx 或 .pdf 文件');
    expect(screen.getByText('请先上传一篇 .docx 或 .pdf 论文。')).toBeTruthy();
    expect(panel()).toBeUndefined();
    expect(getNormsCatalog).toHaveBeenCalledTimes(1);
  });

  it('restores persona, pack and style from storage and writes a new persona at once', async () => {
    localStorage.setItem('lexiWarden.persona', 'reviewer');
    localStorage.setItem('lexiWarden.norms.pack', 'thesis');
    localStorage.setItem('lexiWarden.norms.style', 'apa7');
    renderPage();
    expect(pressed(/我要审别人的稿子/)).toBe('true');
    await load();
    expect(lastCheck()?.[2]).toEqual({ packId: 'thesis', refStyle: 'apa7', baseline: 't6-cssci' });
    fireEvent.click(button(/我要改自己的稿子/));
    expect(localStorage.getItem('lexiWarden.persona')).toBe('author');
  });

  it('lights no card for a stored persona it does not know and hands that persona over unchanged', async () => {
    localStorage.setItem('lexiWarden.persona', 'editor');
    const { onStart } = renderPage();
    expect(pressed(/我要审别人的稿子/)).toBe('false');
    expect(pressed(/我要改自己的稿子/)).toBe('false');
    await load();
    fireEvent.click(startButton());
    expect(onStart.mock.calls[0][0].persona).toBe('editor');
  });
});

describe('a re-review', () => {
  const preset: ReviewPreset = {
    disc: '新闻传播学',
    target: '硕士',
    language: 'zh',
    norm: 'GB/T 7714-2015',
    fileName: '短视频平台的算法推荐',
  };

  it('keeps the earlier rubric: fixed discipline, preset card and summary speak of it, the input carries it', async () => {
    const { onStart } = renderPage({ ...preset, skillId: 'journalism' });
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('再评一次');
    expect(screen.getByText(/^已带上《/).textContent).toBe('已带上《短视频平台的算法推荐》的判准');
    expect(screen.getByText(/^判准沿用原报告/).textContent).toBe(
      '判准沿用原报告 × 硕士 · GB/T 7714-2015。上传改后的版本即可重评； 稿件内容不同，分数与意见会重新生成。',
    );
    const fixed = screen.getByText('沿用原判准 · journalism');
    expect(fixed.getAttribute('title')).toBe('判准沿用上一份报告，不换评审标准，两次分数才可比');
    expect(screen.queryByLabelText('学科')).toBeNull();
    expect(row('判准 / 目标')).toBe('沿用原判准 × 硕士');
    await load();
    fireEvent.click(startButton());
    expect(onStart.mock.calls[0][0]).toMatchObject({ disc: '新闻传播学', target: '硕士', skillId: 'journalism' });
  });

  it('without a rubric id shows the discipline list and the preset discipline; an empty title reads "上一份稿件"', async () => {
    const { onStart } = renderPage({ ...preset, disc: '社会学', fileName: '' });
    expect(screen.getByText(/^已带上《/).textContent).toBe('已带上《上一份稿件》的判准');
    expect(screen.getByText(/^已带上《/).nextElementSibling?.textContent).toMatch(/^社会学 × 硕士 · GB\/T 7714-2015。/);
    expect(screen.getByLabelText<HTMLSelectElement>('学科').value).toBe('社会学');
    await load();
    fireEvent.click(startButton());
    expect(onStart.mock.calls[0][0]).not.toHaveProperty('skillId');
  });
});

describe('reading a manuscript', () => {
  it('shows progress while the file is read, then the file row, the toast and the pre-check', async () => {
    const parse = deferred<ParsedManuscript>();
    vi.mocked(parseManuscript).mockReturnValueOnce(parse.promise);
    const { onToast } = renderPage();
    const chosen = file();
    pick(chosen);
    expect(parseManuscript).toHaveBeenCalledWith(chosen);
    expect(screen.getByText('正在解析文档…')).toBeTruthy();
    expect(screen.getByText('读取章节结构 / 统计字数 / 定位参考文献')).toBeTruthy();
    expect(startButton().textContent).toBe('解析中…');
    expect(startButton().title).toBe('正在解析文件');
    expect(startButton().disabled).toBe(true);
    expect(screen.getByText('正在解析文件，稍候…')).toBeTruthy();

    await act(async () => parse.resolve(manuscript({ warnings: ['未识别到参考文献'] })));
    expect(document.querySelector('.drop-big')?.classList.contains('has')).toBe(true);
    expect(document.querySelector('.file-ic')?.textContent).toBe('DOCX');
    expect(document.querySelector('.file-t')?.textContent).toBe('draft.docx');
    expect(document.querySelector('.file-s')?.textContent).toBe('12,345 字 · 5 章 12 节 · 31 条文献 · 40 ms');
    expect(screen.getByText('⚠ 未识别到参考文献')).toBeTruthy();
    expect(onToast).toHaveBeenCalledWith('解析完成：5 章 · 12,345 字');
    expect(checkNorms).toHaveBeenCalledWith('数字新闻的生产', manuscript().paragraphs, {
      packId: 'journal',
      refStyle: undefined,
      baseline: 't6-cssci',
    });
    expect(row('字数 / 章节')).toBe('12,345 字 · 5 章');
    expect(row('参考文献')).toBe('31 条');
    expect(row('预计耗时')).toBe('11 分钟左右');
    expect(startButton().disabled).toBe(false);
    expect(fileInput().value).toBe('');
  });

  it.each([
    [new Error('只支持 .docx 与 .pdf（.doc 请先另存为 .docx）'), '只支持 .docx 与 .pdf（.doc 请先另存为 .docx）'],
    [new Error(''), '解析失败，请换一个文件试试'],
    ['not an error', '解析失败，请换一个文件试试'],
  ])('a failed parse (%j) shows the red box with %s and leaves the page usable', async (error, text) => {
    vi.mocked(parseManuscript).mockRejectedValueOnce(error);
    renderPage();
    pick(file('notes.txt'));
    await flush();
    const alert = screen.getByRole('alert');
    expect(within(alert).getByText('解析失败')).toBeTruthy();
    expect(within(alert).getByText(text)).toBeTruthy();
    expect(startButton().disabled).toBe(true);
    const click = vi.spyOn(fileInput(), 'click');
    fireEvent.click(within(alert).getByRole('button', { name: '重新选择' }));
    expect(click).toHaveBeenCalled();
    await load();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(startButton().disabled).toBe(false);
  });

  it('parses the same file chosen twice twice, and only the first of a drop', async () => {
    vi.mocked(parseManuscript).mockResolvedValue(manuscript());
    renderPage();
    const chosen = file();
    pick(chosen);
    await flush();
    pick(chosen);
    await flush();
    const [first, second] = [file('a.docx'), file('b.docx')];
    fireEvent.drop(document.querySelector('.drop-big')!, { dataTransfer: { files: [first, second] } });
    await flush();
    expect(vi.mocked(parseManuscript).mock.calls.map(([f]) => f)).toEqual([chosen, chosen, first]);
  });

  it('keeps the later of two overlapping parses', async () => {
    const slow = deferred<ParsedManuscript>();
    vi.mocked(parseManuscript)
      .mockReturnValueOnce(slow.promise)
      .mockResolvedValueOnce(manuscript({ fileName: 'b.docx' }));
    renderPage();
    pick(file('a.docx'));
    fireEvent.drop(document.querySelector('.drop-big')!, { dataTransfer: { files: [file('b.docx')] } });
    await flush();
    await act(async () => slow.resolve(manuscript({ fileName: 'a.docx' })));
    expect(document.querySelector('.file-t')?.textContent).toBe('b.docx');
    expect(checkNorms).toHaveBeenCalledTimes(1);
  });

  it('"移除" drops the manuscript but leaves the last pre-check on show', async () => {
    renderPage();
    await load();
    fireEvent.click(button('移除'));
    expect(document.querySelector('.file-row')).toBeNull();
    expect(startButton().disabled).toBe(true);
    expect(panel()?.textContent).toContain('3 项待处理');
  });
});

describe('the norms pre-check', () => {
  it('sums up the findings and lists them on demand', async () => {
    renderPage();
    await load();
    const text = panel()!.textContent;
    expect(text).toContain('3 项待处理');
    expect(text).toContain('P0 1');
    expect(text).toContain('P1 2');
    expect(text).not.toContain('P2');
    expect(text).toContain('· 6 / 9 项规则通过 · 12 ms · 规则集 2025.3');
    expect(screen.queryByText('括号不成对')).toBeNull();
    fireEvent.click(button('查看清单'));
    const rows = [...panel()!.querySelectorAll('b')].map((b) => b.textContent);
    expect(rows).toEqual(['规范预检', 'P0', 'P1', 'P1']);
    expect(screen.getByText('全篇 · 依据：GB/T 7714-2015')).toBeTruthy();
    expect(screen.getByText('第 4 段 · 研究方法 · 依据：GB/T 15834-2011')).toBeTruthy();
    expect(screen.getByText('全篇 · 依据：GB/T 15834-2011')).toBeTruthy();
    expect(screen.getByText('框架（见第二章。').tagName).toBe('BLOCKQUOTE');
    expect(screen.getByText('改法：补齐括号。')).toBeTruthy();
    expect(screen.getByText(/^规范问题不计入评审分数/)).toBeTruthy();
    fireEvent.click(button('收起'));
    expect(screen.queryByText('括号不成对')).toBeNull();
  });

  it('reports a clean manuscript with the rule count and the note on deterministic checks', async () => {
    vi.mocked(checkNorms).mockResolvedValue(
      toNormsCheckResult({ summary: { total: 0, rules: 12, passed: 12, p0: 0, p1: 0, p2: 0 }, findings: [] }),
    );
    renderPage();
    await load();
    expect(panel()!.textContent).toContain('12 项规则全部通过');
    expect(screen.getByText(/^这些是确定性检查/)).toBeTruthy();
    expect(screen.queryByRole('button', { name: '查看清单' })).toBeNull();
  });

  it('says it is unavailable when the check fails, and the start stays open', async () => {
    vi.mocked(checkNorms).mockRejectedValue(new Error('HTTP 502'));
    renderPage();
    await load();
    expect(panel()!.textContent).toContain('规范预检暂时不可用，不影响提交评审');
    expect(startButton().disabled).toBe(false);
  });

  it('shows no lists when the catalog fails, and still checks with the stored pack', async () => {
    vi.mocked(getNormsCatalog).mockRejectedValue(new Error('HTTP 500'));
    localStorage.setItem('lexiWarden.norms.pack', 'thesis');
    renderPage();
    await load();
    expect(panel()!.querySelector('select')).toBeNull();
    expect(lastCheck()?.[2]).toMatchObject({ packId: 'thesis' });
  });

  it('offers the catalog: the chosen pack, the default style while none is chosen, their descriptions as tooltips', async () => {
    renderPage();
    await load();
    const packs = screen.getByLabelText<HTMLSelectElement>('规则包');
    const styles = screen.getByLabelText<HTMLSelectElement>('文献格式');
    expect([packs.value, packs.title]).toEqual(['journal', '通用规范']);
    expect([styles.value, styles.title]).toEqual(['gbt7714', '顺序编码制']);
    expect([...packs.options].map((o) => o.text)).toEqual(['期刊投稿', '学位论文']);
  });

  it('runs again when the pack, the style or the target level changes, and only then', async () => {
    const { onToast } = renderPage();
    await load();
    const runs = () => vi.mocked(checkNorms).mock.calls.length;
    expect(runs()).toBe(1);

    fireEvent.change(screen.getByLabelText('规则包'), { target: { value: 'thesis' } });
    expect(localStorage.getItem('lexiWarden.norms.pack')).toBe('thesis');
    expect(lastCheck()?.[2]).toEqual({ packId: 'thesis', refStyle: undefined, baseline: 't6-cssci' });
    fireEvent.change(screen.getByLabelText('文献格式'), { target: { value: 'apa7' } });
    expect(localStorage.getItem('lexiWarden.norms.style')).toBe('apa7');
    expect(lastCheck()?.[2]).toEqual({ packId: 'thesis', refStyle: 'apa7', baseline: 't6-cssci' });
    fireEvent.click(button('硕士'));
    expect(lastCheck()?.[2]).toMatchObject({ baseline: 't2-master' });
    expect(runs()).toBe(4);

    fireEvent.click(button(/本科毕业论文/));
    expect(onToast).toHaveBeenLastCalledWith('已套用模板：本科毕业论文');
    expect(lastCheck()?.[2]).toMatchObject({ baseline: 't3-bachelor' });
    fireEvent.click(button(/本科毕业论文/));
    fireEvent.change(screen.getByLabelText('学科'), { target: { value: '社会学' } });
    fireEvent.click(button(/我要审别人的稿子/));
    fireEvent.click(button('实证研究 · 实验'));
    fireEvent.click(button('中文'));
    fireEvent.click(button(/高级设置/));
    fireEvent.click(button('APA 7'));
    expect(runs()).toBe(5);
    // A language switch runs it only when it changes the target level.
    fireEvent.click(button('英文'));
    expect(runs()).toBe(5);
    fireEvent.click(button('中文'));
    fireEvent.click(button('CSSCI'));
    fireEvent.click(button('英文'));
    expect(runs()).toBe(7);
    expect(lastCheck()?.[2]).toMatchObject({ baseline: 't6-cssci' });
    expect(pressed('SSCI')).toBe('true');
  });

  it('after "移除" stores a new pack without running a check', async () => {
    renderPage();
    await load();
    fireEvent.click(button('移除'));
    fireEvent.change(screen.getByLabelText('规则包'), { target: { value: 'thesis' } });
    expect(localStorage.getItem('lexiWarden.norms.pack')).toBe('thesis');
    expect(checkNorms).toHaveBeenCalledTimes(1);
  });

  it('shows only the answer of the latest check', async () => {
    const first = deferred<NormsCheckResult>();
    vi.mocked(checkNorms).mockReturnValueOnce(first.promise);
    renderPage();
    await load();
    fireEvent.click(button('硕士'));
    await flush();
    await act(async () =>
      first.resolve(toNormsCheckResult({ summary: { total: 0, rules: 1, passed: 1 }, findings: [] })),
    );
    expect(panel()!.textContent).toContain('3 项待处理');
  });
});

describe('the form', () => {
  it('switches the paper language with the discipline and target lists', () => {
    renderPage();
    fireEvent.change(screen.getByLabelText('学科'), { target: { value: '教育学' } });
    fireEvent.click(button('北大核心'));
    fireEvent.click(button('英文'));
    expect(screen.getByLabelText<HTMLSelectElement>('学科').value).toBe('心理学');
    expect(pressed('SSCI')).toBe('true');
    expect(row('论文语言')).toBe('英文');
    fireEvent.click(button('顶会'));
    fireEvent.click(button('中文'));
    expect(pressed('CSSCI')).toBe('true');
    expect(screen.getByLabelText<HTMLSelectElement>('学科').value).toBe('心理学');
  });

  it('shows a template value that the current language lacks as a lit chip', () => {
    renderPage();
    fireEvent.click(button('英文'));
    fireEvent.click(button(/期刊投稿/));
    expect(pressed('CSSCI')).toBe('true');
    expect(screen.getByLabelText<HTMLSelectElement>('学科').value).toBe('新闻传播学');
  });

  it('lets every knowledge base and check item be removed, and holds nothing of the note', () => {
    renderPage();
    fireEvent.click(button(/高级设置/));
    for (const name of ['中文期刊库', '学位论文库', '水平评估', '结构润色', '参考文献审查'])
      fireEvent.click(button(name));
    expect(row('知识库 / 检测项')).toBe('0 个 / 0 项');
    fireEvent.click(button('自建库'));
    expect(row('知识库 / 检测项')).toBe('1 个 / 0 项');
    const note = screen.getByPlaceholderText(/^例如：已投过一次被拒/) as HTMLInputElement;
    fireEvent.change(note, { target: { value: '周五前改完' } });
    fireEvent.click(button(/高级设置/));
    fireEvent.click(button(/高级设置/));
    expect((screen.getByPlaceholderText(/^例如：已投过一次被拒/) as HTMLInputElement).value).toBe('');
  });
});

describe('starting', () => {
  it('hands the choices over once, however often the button is pressed', async () => {
    const { onStart } = renderPage();
    const doc = manuscript({ title: '' });
    await load(doc);
    fireEvent.click(button(/我要审别人的稿子/));
    fireEvent.click(button('博士'));
    fireEvent.click(button(/高级设置/));
    fireEvent.click(button('APA 7'));
    fireEvent.click(startButton());
    fireEvent.click(startButton());
    expect(onStart).toHaveBeenCalledTimes(1);
    expect(onStart).toHaveBeenCalledWith({
      fileName: 'draft.docx',
      disc: '新闻传播学',
      target: '博士',
      doc,
      norm: 'APA 7',
      language: 'zh',
      persona: 'reviewer',
    });
  });
});
