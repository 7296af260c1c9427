import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deleteMyReviews, ServiceError } from '../../service/client';
import { SettingsPage } from './SettingsPage';

vi.mock('../../service/client', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../service/client')>()),
  deleteMyReviews: vi.fn(),
}));

const props = () => ({
  onToast: vi.fn(),
  onIntro: vi.fn(),
  onAssets: vi.fn(),
  theme: 'celadon',
  onTheme: vi.fn(),
  density: 'standard',
  onDensity: vi.fn(),
});

const section = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const switchOf = (label: string) => screen.getByRole('switch', { name: label });
const isOn = (label: string) => switchOf(label).classList.contains('on');

beforeEach(() => vi.mocked(deleteMyReviews).mockReset());
afterEach(() => vi.restoreAllMocks());

describe('SettingsPage', () => {
  it('starts on the first section with its switch on, and starts afresh when opened again', () => {
    const first = render(<SettingsPage {...props()} />);
    expect(document.querySelector('.set-nav .on')!.textContent).toBe('检测偏好');
    expect(isOn('检测完成后自动下载报告')).toBe(true);
    fireEvent.click(switchOf('检测完成后自动下载报告'));
    expect(isOn('检测完成后自动下载报告')).toBe(false);
    section('通知');
    first.unmount();

    render(<SettingsPage {...props()} />);
    expect(document.querySelector('.set-nav .on')!.textContent).toBe('检测偏好');
    expect(isOn('检测完成后自动下载报告')).toBe(true);
  });

  it('keeps a flipped switch while the page stays open', () => {
    render(<SettingsPage {...props()} />);
    section('通知');
    expect([isOn('检测完成提醒'), isOn('每周分数变化周报'), isOn('资产更新提醒')]).toEqual([true, false, true]);
    fireEvent.click(switchOf('每周分数变化周报'));
    section('外观');
    section('通知');
    expect(isOn('每周分数变化周报')).toBe(true);
  });

  it('marks the current theme and density and hands every click to the root, the chosen one too', () => {
    const p = props();
    render(<SettingsPage {...p} />);
    section('外观');
    const chosen = document.querySelector('.theme-card.on')!;
    expect(chosen.textContent).toContain('青瓷✓');
    expect(document.querySelectorAll('.theme-check')).toHaveLength(1);
    fireEvent.click(chosen);
    fireEvent.click(screen.getByText('墨蓝'));
    expect(p.onTheme.mock.calls).toEqual([['celadon'], ['ink']]);
    expect(document.querySelector('.opt.on')!.textContent).toContain('标准');
    fireEvent.click(screen.getByText('宽松'));
    expect(p.onDensity).toHaveBeenCalledWith('cozy');
  });

  it('shows the client version and links to the assets and the introduction', () => {
    const p = props();
    render(<SettingsPage {...p} />);
    section('关于');
    expect(screen.getByText('lexiWarden 1.12.0（UI v9）')).toBeTruthy();
    fireEvent.click(screen.getByText('前往资产中心'));
    fireEvent.click(screen.getByText('查看方法论与对照'));
    expect(p.onAssets).toHaveBeenCalledTimes(1);
    expect(p.onIntro).toHaveBeenCalledTimes(1);
  });
});

describe('deleting all of my reviews', () => {
  function open() {
    const p = props();
    render(<SettingsPage {...p} />);
    section('隐私与数据');
    return p;
  }

  it('sends nothing and shows nothing when the confirmation is declined', () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    const p = open();
    fireEvent.click(screen.getByText('删除'));
    expect(confirm).toHaveBeenCalledWith(expect.stringContaining('无法恢复'));
    expect(deleteMyReviews).not.toHaveBeenCalled();
    expect(p.onToast).not.toHaveBeenCalled();
  });

  it.each([
    ['counts', async () => ({ reviews: 3, files: 5, pdfs: 2 }), '已删除 3 份报告（含 2 个 PDF）'],
    ['an empty answer', async () => ({ reviews: 0, files: 0, pdfs: 0 }), '已删除 0 份报告（含 0 个 PDF）'],
    ['a service error', async () => Promise.reject(new ServiceError('HTTP 500', 'http_500')), 'HTTP 500'],
    ['a failure that is no error object', async () => Promise.reject('boom'), '删除失败'],
    ['an error without a message', async () => Promise.reject(new Error('')), '删除失败'],
  ])('reports %s by toast', async (_case, answer, text) => {
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    vi.mocked(deleteMyReviews).mockImplementation(answer);
    const p = open();
    fireEvent.click(screen.getByText('删除'));
    await waitFor(() => expect(p.onToast).toHaveBeenCalledWith(text));
  });
});
