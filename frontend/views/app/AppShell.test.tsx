import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from './AppShell';
import { filterPaletteCommands } from './navigation';
import { densityToast, loadDensity, loadTheme, themeToast } from '../settings/presets';

const toast = () => document.querySelector('.toast')!;
const palette = () => document.querySelector('.cmdk')!;
const crumb = () => document.querySelector('.crumb')!.textContent;
const litItems = () => [...document.querySelectorAll('.nav-item.on')].map((b) => b.textContent);
const nav = (label: string) =>
  fireEvent.click([...document.querySelectorAll('.nav-item')].find((b) => b.textContent?.includes(label))!);

describe('palette filter', () => {
  it.each([
    ['', ['去工作台', '新建评审', '打开我的稿件', '评审记录', '设置']],
    ['评审', ['新建评审', '评审记录']],
    ['上传', []],
    [' 设置', []],
    ['设置', ['设置']],
  ])('query %j lists %j', (query, labels) => {
    expect(filterPaletteCommands(query).map((c) => c.label)).toEqual(labels);
  });
});

describe('theme and density toasts', () => {
  it.each([
    ['paper', '已切换到「纸白」主题'],
    ['amber', '已切换到「暖陶」主题'],
    ['ink', '已切换到「墨蓝」主题'],
    ['unknown', '已切换到「墨蓝」主题'],
  ])('theme %s', (id, text) => expect(themeToast(id)).toBe(text));

  it.each([
    ['compact', '界面密度：紧凑'],
    ['cozy', '界面密度：宽松'],
    ['other', '界面密度：标准'],
  ])('density %s', (id, text) => expect(densityToast(id)).toBe(text));
});

describe('theme and density restore', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    [{ 'lexiWarden.theme': 'ink', 'lexiWarden.density': 'cozy' }, 'ink', 'cozy'],
    [{ 'lexiWarden.theme': 'night', 'lexiWarden.density': 'huge' }, 'paper', 'standard'],
    [{ 'lexiWarden.theme': '', 'lexiWarden.density': '' }, 'paper', 'standard'],
    [{}, 'paper', 'standard'],
  ])('stored %j starts in %s / %s and writes it back', (stored, theme, density) => {
    for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
    render(<AppShell />);
    expect(document.documentElement.dataset.theme).toBe(theme);
    expect(document.documentElement.dataset.density).toBe(density);
    expect(localStorage.getItem('lexiWarden.theme')).toBe(theme);
    expect(localStorage.getItem('lexiWarden.density')).toBe(density);
  });

  it('starts with the defaults and shows no error when storage throws on every access', () => {
    const fail = () => {
      throw new Error('storage unavailable');
    };
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(fail);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(fail);
    expect(loadTheme()).toBe('paper');
    expect(loadDensity()).toBe('standard');
    render(<AppShell />);
    expect(document.documentElement.dataset.theme).toBe('paper');
    expect(document.documentElement.dataset.density).toBe('standard');
  });
});

describe('AppShell', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('opens the palette with Ctrl+Shift+K and an empty query, closes it with Escape, ignores Enter', () => {
    render(<AppShell />);
    const input = screen.getByPlaceholderText('跳转页面') as HTMLInputElement;
    fireEvent.keyDown(window, { key: 'K', ctrlKey: true, shiftKey: true });
    expect(palette().classList.contains('show')).toBe(true);
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: '上传' } });
    expect(palette().textContent).toContain('没有匹配项');
    fireEvent.keyDown(window, { key: 'Enter' });
    expect(palette().classList.contains('show')).toBe(true);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(palette().classList.contains('show')).toBe(false);
    expect(input.value).toBe('上传');
    fireEvent.keyDown(window, { key: 'k', metaKey: true });
    expect(input.value).toBe('');
  });

  it('closes on a backdrop click but not on a click inside the box, and runs a clicked entry', () => {
    render(<AppShell />);
    fireEvent.click(document.querySelector('.searchbox')!);
    fireEvent.click(document.querySelector('.cmdk-box')!);
    expect(palette().classList.contains('show')).toBe(true);
    fireEvent.click(palette());
    expect(palette().classList.contains('show')).toBe(false);
    fireEvent.click(document.querySelector('.searchbox')!);
    fireEvent.click(screen.getByText('打开我的稿件'));
    expect(palette().classList.contains('show')).toBe(false);
    expect(crumb()).toBe('我的稿件');
  });

  it('replaces the toast text at once and hides it 2600 ms after the latest call', () => {
    render(<AppShell />);
    fireEvent.click(screen.getByTitle('评审任务'));
    expect(toast().textContent).toBe('暂无进行中的任务');
    act(() => vi.advanceTimersByTime(1000));
    nav('评审记录');
    fireEvent.click(screen.getByTitle('评审任务'));
    act(() => vi.advanceTimersByTime(2599));
    expect(toast().classList.contains('show')).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(toast().classList.contains('show')).toBe(false);
    expect(toast().textContent).toBe('暂无进行中的任务');
  });

  it('lights the history item on the report view and nothing on the intro view', () => {
    render(<AppShell />);
    expect(litItems()).toEqual(['◈工作台']);
    expect(document.querySelector('.crumb b')?.textContent).toBe('工作台');
    nav('评审记录');
    expect(litItems()).toEqual(['◷评审记录']);
    fireEvent.click(screen.getByTitle('产品介绍'));
    expect(litItems()).toEqual([]);
    expect(crumb()).toBe('产品介绍');
  });

  it('scrolls the content to the top when the current view is chosen again', () => {
    render(<AppShell />);
    const content = document.querySelector('.content') as HTMLElement;
    const scrollTo = vi.fn();
    content.scrollTo = scrollTo as unknown as typeof content.scrollTo;
    nav('工作台');
    expect(scrollTo).toHaveBeenCalledWith(0, 0);
  });
});

describe('file drops outside the drop zone', () => {
  it('are kept from the page, while a drop on a file input keeps its default', () => {
    render(<AppShell />);
    const stray = new Event('drop', { bubbles: true, cancelable: true });
    document.querySelector('.content')!.dispatchEvent(stray);
    expect(stray.defaultPrevented).toBe(true);
    const input = document.createElement('input');
    input.type = 'file';
    document.querySelector('.content')!.appendChild(input);
    const onInput = new Event('drop', { bubbles: true, cancelable: true });
    input.dispatchEvent(onInput);
    expect(onInput.defaultPrevented).toBe(false);
  });
});
