import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  authorThesis,
  legacyBare,
  reviewerJournal,
  unfinished,
  type ReviewResource,
} from '../../../e2e/fixtures/records';
import { downloadReportPdf, getReview, ServiceError } from '../../service/client';
import { toReviewRecord } from '../../service/decode';
import type { ReviewRecord } from '../../service/types';
import { ReportPage } from './ReportPage';

vi.mock('../../service/client', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../service/client')>()),
  getReview: vi.fn(),
  downloadReportPdf: vi.fn(),
}));

const onBack = vi.fn();
const onAgain = vi.fn();
const onToast = vi.fn();

function serve(resource: ReviewResource) {
  vi.mocked(getReview).mockResolvedValue(toReviewRecord(resource, resource.id));
}

async function open(resource: ReviewResource | ((r: ReviewResource) => ReviewResource), base = reviewerJournal) {
  const served = typeof resource === 'function' ? resource(structuredClone(base)) : resource;
  serve(served);
  const view = render(<ReportPage archiveId={served.id} onBack={onBack} onAgain={onAgain} onToast={onToast} />);
  await screen.findByText('逐条意见');
  return view;
}

/** A copy of a resource with fields of its result changed. */
const withResult = (fields: Record<string, unknown>) => (r: ReviewResource) => ({
  ...r,
  result: { ...r.result, ...fields },
});
const withMeta = (fields: Record<string, unknown>) => (r: ReviewResource) => ({
  ...r,
  result: { ...r.result, meta: { ...(r.result!.meta as object), ...fields } },
});

const list = () => within(screen.getByLabelText('意见列表'));
const detailCounter = () => screen.getByText(/^第 \d+ \/ \d+ 条$/).textContent;

beforeEach(() => {
  vi.clearAllMocks();
  // jsdom lays nothing out; give the issue list's box and rows the sizes a browser would.
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(560);
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(250);
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(60);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('loading', () => {
  it('shows the loading state, then the report with its header', async () => {
    serve(reviewerJournal);
    render(<ReportPage archiveId={reviewerJournal.id} onBack={onBack} onAgain={onAgain} onToast={onToast} />);
    expect(screen.getByText('正在读取报告…')).toBeTruthy();
    expect(await screen.findByRole('heading', { level: 2 })).toHaveProperty('textContent', reviewerJournal.title);
    expect(getReview).toHaveBeenCalledWith(reviewerJournal.id, expect.any(AbortSignal));
    expect(screen.getByText('CSSCI 来源期刊 · 7 条意见 · 2025-03-01 08:05')).toBeTruthy();
    expect(screen.getByText(/^判准 journalism-empirical@2.1 · 模型 qwen-max$/)).toBeTruthy();
    fireEvent.click(screen.getByText('← 评审记录'));
    expect(onBack).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a service error', new ServiceError('HTTP 404'), 'HTTP 404'],
    ['a failure that is no error object', 'boom', '读取失败'],
    ['an error without a message', new Error(''), '档案不存在或已被删除'],
  ])('shows %s with a way back', async (_case, failure, text) => {
    vi.mocked(getReview).mockRejectedValue(failure);
    render(<ReportPage archiveId="x" onBack={onBack} onAgain={onAgain} onToast={onToast} />);
    expect(await screen.findByText('报告打不开')).toBeTruthy();
    expect(screen.getByText(text)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '返回评审记录' }));
    expect(onBack).toHaveBeenCalledTimes(1);
  });

  it('drops the answer of an earlier id', async () => {
    let answerFirst: (value: ReviewRecord) => void = () => undefined;
    vi.mocked(getReview)
      .mockReturnValueOnce(new Promise((resolve) => (answerFirst = resolve)))
      .mockResolvedValueOnce(toReviewRecord(authorThesis, authorThesis.id));
    const view = render(<ReportPage archiveId="first" onBack={onBack} onAgain={onAgain} onToast={onToast} />);
    view.rerender(<ReportPage archiveId={authorThesis.id} onBack={onBack} onAgain={onAgain} onToast={onToast} />);
    expect(await screen.findByRole('heading', { level: 2, name: authorThesis.title })).toBeTruthy();
    await act(async () => answerFirst(toReviewRecord(reviewerJournal, 'first')));
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe(authorThesis.title);
  });
});

describe('a review without a result', () => {
  it('shows every figure at zero and nothing to browse', async () => {
    await open(unfinished);
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('未命名稿件');
    expect(screen.getByText('未给判定')).toBeTruthy();
    expect(screen.getByText('该判准未返回维度')).toBeTruthy();
    expect(screen.getByText('本次未命中实证关注点')).toBeTruthy();
    expect(screen.getByText('没有匹配的意见')).toBeTruthy();
    expect(screen.getByText('左侧选一条意见')).toBeTruthy();
    expect(screen.queryByText('最该先改的三件事')).toBeNull();
    expect(screen.getByText('评审判准 · 0 条意见 · 2025-03-02 09:00')).toBeTruthy();
    expect(screen.getByText(/^判准 — · 模型 —/)).toBeTruthy();
    expect(screen.getAllByRole('button', { pressed: false }).map((b) => b.textContent)).toEqual([
      'P0 0',
      'P1 0',
      'P2 0',
    ]);
    const bar = screen.getByRole('img', { name: '问题分布' });
    expect(bar.children).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: '再评一次' }));
    expect(onAgain).toHaveBeenCalledWith({
      disc: '新闻传播学',
      target: 'CSSCI',
      language: 'zh',
      norm: 'GB/T 7714-2015',
      fileName: '',
    });
  });

  it('shows no distribution segment at all when every issue has an unknown severity', async () => {
    await open(withResult({ issues: [{ id: 'q', severity: 'P3', title: '其他级别' }] }));
    expect(screen.getByRole('img', { name: '问题分布' }).children).toHaveLength(0);
    expect(screen.getByRole('button', { name: '全部 1' })).toBeTruthy();
  });
});

describe('provenance and score', () => {
  it('warns about a fallback review and notes the truncation', async () => {
    await open(authorThesis);
    expect(screen.getAllByText(/降级评审（模型调用失败）/)).toHaveLength(2);
    expect(screen.getByText(/（原因：upstream timeout after 60s/)).toBeTruthy();
    expect(
      screen.getByText(
        '正文较长，本次评审覆盖前 300 / 412 段——后半部分未被评审， 意见不代表全文。建议拆分后分次评审。',
      ),
    ).toBeTruthy();
    expect(screen.getByText('未达合格线').classList).toContain('failing');
  });

  it('shows no warning strip for an unknown engine', async () => {
    await open(legacyBare);
    expect(screen.queryByText(/^⚠/)).toBeNull();
    expect(screen.getByText('评审来源未知（旧档案）')).toBeTruthy();
    expect(screen.getByText('评审判准 · 0 条意见')).toBeTruthy();
  });

  it.each([
    [{ verdict: '大修后再审' }, '处置结论：大修后再审'],
    [{ verdict: '', calibration: '接近录用水平' }, '处置结论：接近录用水平'],
    [{ verdict: undefined, calibration: undefined }, '处置结论：（模型未返回，见意见自行判断）'],
  ])('reads the reviewer disposition from %j', async (meta, text) => {
    await open(withMeta(meta));
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.getByText('评审意见书')).toBeTruthy();
  });

  it.each([
    [80, true, 6 + 0.8 * 608],
    [79, false, 6 + 0.79 * 608],
    [120, true, 614],
    [-5, false, 6],
  ])('places a score of %d on the ruler (passing: %s)', async (score, passing, x) => {
    await open(withResult({ score }));
    const ruler = screen.getByRole('img', { name: `总分 ${score}，达标线 80` });
    const circle = ruler.querySelector('circle')!;
    expect(Number(circle.getAttribute('cx'))).toBeCloseTo(x);
    expect(Number(ruler.querySelectorAll('rect')[1].getAttribute('width'))).toBeCloseTo(x - 6);
    expect(ruler.classList.contains('passing')).toBe(passing);
    expect(screen.getByText('55 以下不建议按当前目标投稿 · 70 接近 · 80 达标 · 90 优秀')).toBeTruthy();
  });

  it('shows a score sent as text as received and places it on the ruler by its number', async () => {
    await open(withResult({ score: '85.0' }));
    expect(document.querySelector('.rp-score')!.textContent).toBe('85.0');
    const ruler = screen.getByRole('img', { name: '总分 85，达标线 80' });
    expect(Number(ruler.querySelector('circle')!.getAttribute('cx'))).toBeCloseTo(6 + 0.85 * 608);
  });
});

describe('analysis cards', () => {
  const concern = (name: string, coverage: string) => ({
    id: name,
    severity: 'P1',
    title: name,
    concern: name,
    corpus: { coverage },
  });

  it.each([
    [6, null],
    [7, '还有 1 项命中'],
  ])('lists at most six of %d concerns', async (n, more) => {
    await open(
      withResult({ issues: Array.from({ length: n }, (_, i) => concern(`关注点${i}`, `${90 - i}%`)), meta: {} }),
    );
    const card = within(screen.getByText(`本学科实证关注点 · 命中 ${n} 项`).closest('section')!);
    expect(card.getAllByText(/^关注点\d$/).map((name) => name.textContent)).toEqual([
      '关注点0',
      '关注点1',
      '关注点2',
      '关注点3',
      '关注点4',
      '关注点5',
    ]);
    expect(card.queryByText(/^还有/)?.textContent ?? null).toBe(more);
  });

  it('draws the four heaviest chapters against the first and sums up the rest', async () => {
    const chapters = ['甲', '甲', '甲', '甲', '乙', '乙', '乙', '丙', '丙', '丁', '丁', '戊'];
    await open(
      withResult({
        issues: chapters.map((chapter, i) => ({
          id: String(i),
          severity: i === 7 ? 'P0' : 'P1',
          title: `t${i}`,
          location: { chapter },
        })),
      }),
    );
    const card = screen.getByText('问题落在哪几章').closest('section')!;
    const bars = [...card.querySelectorAll<HTMLElement>('.rp-bar')];
    const fills = bars.map((bar) => bar.querySelector<HTMLElement>('.rp-bar-fill')!.style.getPropertyValue('--pct'));
    expect(fills).toEqual(['100%', '75%', '50%', '50%']);
    // Only the chapter with a P0 issue (丙) is marked for the P0 colour.
    expect(bars.map((bar) => bar.dataset.sev ?? '')).toEqual(['', '', 'P0', '']);
    expect(within(card).getByText('其他 1 章共 1 条')).toBeTruthy();
  });
});

describe('issue browser', () => {
  it('filters by severity and search, keeps the chip counts and the picked issue', async () => {
    await open(reviewerJournal);
    expect(list().getAllByRole('button')).toHaveLength(7);
    expect(detailCounter()).toBe('第 1 / 7 条');

    fireEvent.click(list().getByText('抽样方法与样本代表性说明不足'));
    expect(detailCounter()).toBe('第 2 / 7 条');
    fireEvent.click(screen.getByRole('button', { name: 'P1 3' }));
    expect(list().getAllByRole('button')).toHaveLength(3);
    expect(screen.getByRole('button', { name: '上一条' })).toHaveProperty('disabled', true);
    expect(detailCounter()).toBe('第 1 / 3 条');
    fireEvent.click(screen.getByRole('button', { name: '全部 7' }));
    expect(detailCounter()).toBe('第 2 / 7 条');

    const search = screen.getByPlaceholderText('搜标题、原文或改法…');
    fireEvent.change(search, { target: { value: ' 抽样 ' } });
    expect(
      list()
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['P0三、研究方法 · 抽样与代表性抽样方法与样本代表性说明不足']);
    expect(screen.getByRole('button', { name: 'P0 3' })).toBeTruthy();
    expect(screen.getByRole('button', { name: '上一条' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: '下一条' })).toHaveProperty('disabled', true);
    fireEvent.change(search, { target: { value: 'nothing like this' } });
    expect(screen.getByText('没有匹配的意见')).toBeTruthy();
    expect(screen.getByText('左侧选一条意见')).toBeTruthy();
  });

  it('shows a paragraph given as text as received, in the list row and the anchor', async () => {
    await open(
      withResult({ issues: [{ id: 'a', severity: 'P1', title: '范围不清', location: { paragraph: '5-6' } }] }),
    );
    expect(list().getByText('第 5-6 段')).toBeTruthy();
    expect(screen.getByText('原文锚点 · 第 5-6 段')).toBeTruthy();
  });

  it('steps through the filtered issues', async () => {
    await open(reviewerJournal);
    const next = screen.getByRole('button', { name: '下一条' });
    for (let i = 0; i < 6; i += 1) fireEvent.click(next);
    expect(detailCounter()).toBe('第 7 / 7 条');
    expect(next).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('button', { name: '上一条' }));
    expect(detailCounter()).toBe('第 6 / 7 条');
  });

  it('shows the evidence, anchor, rewrite and acceptance of the shown issue', async () => {
    await open(reviewerJournal);
    fireEvent.click(list().getByText('抽样方法与样本代表性说明不足'));
    expect(screen.getByText('水平评估 · 研究设计')).toBeTruthy();
    expect(screen.getByText('覆盖率 62% · 共识率 75%')).toBeTruthy();
    expect(screen.getByText('本学科语料 860 条意见提出过同一问题，属中共识')).toBeTruthy();
    expect(screen.getByText('原文锚点 · 三、研究方法 第 22 段')).toBeTruthy();
    expect(screen.getByText('改后（可直接改用）')).toBeTruthy();
    expect(screen.getByText('方法部分可复现抽样过程。')).toBeTruthy();

    // A corpus count of 0 falls back to the rubric clause.
    fireEvent.click(list().getByText('回归模型未控制媒介使用时长'));
    expect(screen.getByText('因果推断须控制主要混杂变量。')).toBeTruthy();
    expect(screen.queryByText(/^覆盖率/)).toBeNull();
    expect(screen.queryByText('改前 / 改后')).toBeNull();
  });

  it.each([
    ['the rewrite', 'resolve'],
    ['a failed write', 'reject'],
  ])('copies the fix: %s', async (_case, outcome) => {
    const writeText = vi.fn(() => (outcome === 'resolve' ? Promise.resolve() : Promise.reject(new Error('denied'))));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    await open(reviewerJournal);
    fireEvent.click(list().getByText('抽样方法与样本代表性说明不足'));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '复制改法' })));
    expect(writeText).toHaveBeenCalledWith(expect.stringContaining('按性别与城乡配额'));
    expect(onToast).toHaveBeenCalledWith(outcome === 'resolve' ? '改法已复制' : '复制失败，请手动选择文字');
  });

  it('copies the empty text for an issue without rewrite or advice, and does nothing without a clipboard', async () => {
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    await open(withResult({ issues: [{ id: 'x', severity: 'P1', title: '空' }] }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '复制改法' })));
    expect(writeText).toHaveBeenCalledWith('');
    expect(onToast).toHaveBeenCalledWith('改法已复制');

    Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true });
    onToast.mockClear();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '复制改法' })));
    expect(onToast).not.toHaveBeenCalled();
  });
});

describe('PDF download', () => {
  it('saves the file under its name and releases the object URL 5000 ms later', async () => {
    const createObjectURL = vi.fn(() => 'blob:report');
    const revokeObjectURL = vi.fn();
    Object.assign(URL, { createObjectURL, revokeObjectURL });
    const clicked: string[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(`${this.download} ${this.href} ${this.isConnected}`);
    });
    let finish: (value: { blob: Blob; filename: string }) => void = () => undefined;
    vi.mocked(downloadReportPdf).mockReturnValue(new Promise((resolve) => (finish = resolve)));
    await open(reviewerJournal);
    vi.useFakeTimers();

    fireEvent.click(screen.getByRole('button', { name: '下载 PDF 详版' }));
    expect(screen.getByRole('button', { name: '生成中…' })).toHaveProperty('disabled', true);
    await act(async () => finish({ blob: new Blob(['%PDF']), filename: '评审报告.pdf' }));
    expect(downloadReportPdf).toHaveBeenCalledWith(reviewerJournal.id);
    expect(clicked).toEqual(['评审报告.pdf blob:report true']);
    expect(document.querySelector('a[download]')).toBeNull();
    expect(onToast).toHaveBeenCalledWith('报告已开始下载');
    expect(screen.getByRole('button', { name: '下载 PDF 详版' })).toHaveProperty('disabled', false);

    vi.advanceTimersByTime(4999);
    expect(revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revokeObjectURL).toHaveBeenCalledWith('blob:report');
    click.mockRestore();
  });

  it.each([
    [
      'the service cannot render Chinese',
      new ServiceError('font missing', 'pdf_unavailable'),
      '服务端缺少中文字体，暂时无法导出 PDF',
    ],
    ['a failure status', new ServiceError('HTTP 500', 'http_500'), 'HTTP 500'],
    ['a failure that is no error object', 'boom', '下载失败'],
  ])('reports %s by toast', async (_case, failure, toast) => {
    vi.mocked(downloadReportPdf).mockRejectedValue(failure);
    await open(reviewerJournal);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '下载 PDF 详版' })));
    expect(onToast).toHaveBeenCalledWith(toast);
    expect(screen.getByRole('button', { name: '下载 PDF 详版' })).toHaveProperty('disabled', false);
  });
});
