import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { authorThesis, reviewerJournal } from '../../../e2e/fixtures/records';
import { toReviewRecord } from '../../service/decode';
import type { ReviewRecord } from '../../service/types';
import { buildReviewLetter } from '../../report/letter';
import { buildReportViewModel } from '../../report/model';
import { buildRevisionChecklist } from '../../report/revision';
import { iss, rec } from '../../report/testRecords';
import { ReviewLetterCard, RevisionPathCard } from './PersonaCards';

const onToast = vi.fn();

function bytesOf(blob: Blob): Promise<Uint8Array> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.readAsArrayBuffer(blob);
  });
}

beforeEach(() => {
  vi.clearAllMocks();
});

function renderLetter(record: ReviewRecord) {
  const vm = buildReportViewModel(record, 't6-cssci');
  render(<ReviewLetterCard vm={vm} rec={record} baselineLabel="CSSCI 来源期刊" onToast={onToast} />);
  return vm;
}

function renderPath(record: ReviewRecord, baselineId: string) {
  const vm = buildReportViewModel(record, baselineId);
  render(<RevisionPathCard vm={vm} rec={record} baselineLabel="标签" baselineId={baselineId} onToast={onToast} />);
  return vm;
}

describe('ReviewLetterCard', () => {
  it('counts every must-fix and should-fix issue and previews the letter on demand', () => {
    const issues = [
      ...Array.from({ length: 9 }, (_, i) => iss(`a${i}`, 'P0')),
      ...Array.from({ length: 3 }, (_, i) => iss(`b${i}`, 'P1')),
    ];
    const record = rec({ issues, score: 70 });
    const vm = renderLetter(record);
    expect(screen.getByText('总体评价 / 主要问题 / 修改要求 · 12 条')).toBeTruthy();
    expect(document.querySelector('pre')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '展开预览' }));
    expect(document.querySelector('pre')!.textContent).toBe(buildReviewLetter(vm, record, 'CSSCI 来源期刊'));
    fireEvent.click(screen.getByRole('button', { name: '收起' }));
    expect(document.querySelector('pre')).toBeNull();
  });

  it.each([
    ['resolve', '评语已复制，可直接粘贴到评阅意见表'],
    ['reject', '复制失败，请手动选择文字'],
  ])('copies the letter (%s)', async (outcome, toast) => {
    const writeText = vi.fn(() => (outcome === 'resolve' ? Promise.resolve() : Promise.reject(new Error('denied'))));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const record = toReviewRecord(reviewerJournal, reviewerJournal.id);
    const vm = renderLetter(record);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '复制评语' })));
    expect(writeText).toHaveBeenCalledWith(buildReviewLetter(vm, record, 'CSSCI 来源期刊'));
    expect(onToast).toHaveBeenCalledWith(toast);
  });
});

describe('RevisionPathCard', () => {
  it('shows six of ten steps, the distance to the pass line, and exports the whole checklist', async () => {
    let blob = new Blob();
    let name = '';
    Object.assign(URL, { createObjectURL: (made: Blob) => ((blob = made), 'blob:x'), revokeObjectURL: vi.fn() });
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      name = this.download;
    });
    const record = toReviewRecord(authorThesis, authorThesis.id);
    const vm = renderPath(record, 't2-master');

    expect(screen.getByText('距合格线 75 分还差 7 分')).toBeTruthy();
    expect(screen.getByText('按「先改必修 → 低分维度优先 → 从上往下」排序，前 3 条性价比最高')).toBeTruthy();
    expect(screen.getAllByRole('listitem')).toHaveLength(6);
    expect(screen.getAllByRole('listitem')[4].textContent).toBe(
      '05P1研究问题在绪论与结论中表述不一致第二章 · 该维度 7/20',
    );
    expect(screen.getByText('另有 4 条在下方逐条意见中；导出清单含全部 10 条')).toBeTruthy();
    expect(screen.queryByText('层级匹配参考')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: '导出清单' }));
    expect(name).toBe('修改清单_平台劳动者的数字身份建构研究——以外卖骑.md');
    expect(blob.type).toBe('text/markdown;charset=utf-8');
    const bytes = await bytesOf(blob);
    expect([...bytes.slice(0, 3)]).not.toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes)).toBe(
      buildRevisionChecklist(vm, record, '标签'),
    );
    expect(onToast).toHaveBeenCalledWith('修改清单已导出（Markdown，可直接打印）');
    click.mockRestore();
  });

  it.each([
    [78, 't6-cssci', '距达标投稿线 80 分还差 2 分', '距达标线仅 2 分'],
    [95, 't6-cssci', '已达达标投稿线；距优秀线 90 分还差 0 分', null],
    [60, 't3-bachelor', '距合格线 70 分还差 10 分', null],
  ])('score %d on %s', (score, baselineId, distance, advice) => {
    renderPath(rec({ score, issues: [iss('1', 'P2')] }), baselineId);
    expect(screen.getByText(distance)).toBeTruthy();
    expect(
      screen.getByText('本次没有必修或应改级别的问题。可以按「建议改」逐条打磨，或直接导出报告留存。'),
    ).toBeTruthy();
    expect(screen.getByRole('button', { name: '导出清单' })).toBeTruthy();
    if (advice === null) expect(screen.queryByText('层级匹配参考')).toBeNull();
    else expect(screen.getByText(new RegExp(`^${advice}`))).toBeTruthy();
  });
});
