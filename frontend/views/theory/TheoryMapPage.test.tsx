import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TheoryMapPage } from './TheoryMapPage';

const map = {
  disciplines: [
    {
      id: '新闻传播学',
      group: '社会科学',
      count: 42,
      branches: ['传播效果', '舆论研究'],
      theories: [
        {
          name: '议程设置理论',
          en: 'Agenda-Setting Theory',
          core: ['媒介影响议题显著性'],
          branch: '传播效果',
          method: '内容分析',
        },
        { name: '沉默的螺旋', en: 'Spiral of Silence', core: ['少数者沉默'] },
      ],
    },
    { id: '哲学', group: '人文学科', count: 3, branches: [], theories: [{ name: '现象学', core: ['回到事物本身'] }] },
  ],
  stats: { disciplines: 2, theories: 12873, files: 356 },
  caveat: '仅供参考',
};

function serve(body: unknown) {
  vi.stubGlobal(
    'fetch',
    vi.fn(async () => new Response(JSON.stringify(body))),
  );
}

const header = () => document.querySelector('.page-h p')!.textContent;
const filterBox = () => screen.getByPlaceholderText('筛选理论名') as HTMLInputElement;
const isOpen = (name: string) => screen.getByText(name).closest('button')!.getAttribute('aria-expanded') === 'true';

afterEach(() => vi.unstubAllGlobals());

describe('TheoryMapPage', () => {
  it('selects the first discipline and shows the header figures with the entry count grouped', async () => {
    serve(map);
    render(<TheoryMapPage />);
    expect(header()).toBe('正在读取…');
    await screen.findByText('议程设置理论');
    expect(header()).toBe('2 个学科 · 12,873 个理论条目 · 整理自 356 篇综述');
    expect(screen.getByText(/个分支/).textContent).toBe('2 个分支 · 展示 2 / 42 条（按完整度排序）');
    expect(screen.getByText('仅供参考')).toBeTruthy();
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  it('keeps the open entry across a filter that hides it, and closes it on any discipline click', async () => {
    serve(map);
    render(<TheoryMapPage />);
    fireEvent.click(await screen.findByText('议程设置理论'));
    expect(isOpen('议程设置理论')).toBe(true);
    expect(screen.getByText('内容分析')).toBeTruthy();

    fireEvent.change(filterBox(), { target: { value: '螺旋' } });
    expect(screen.queryByText('议程设置理论')).toBeNull();
    fireEvent.change(filterBox(), { target: { value: '' } });
    expect(isOpen('议程设置理论')).toBe(true);

    fireEvent.change(filterBox(), { target: { value: '议程' } });
    fireEvent.click(screen.getByText('新闻传播学', { selector: 'button span' }));
    expect(filterBox().value).toBe('');
    expect(isOpen('议程设置理论')).toBe(false);

    fireEvent.click(screen.getByText('议程设置理论'));
    fireEvent.click(screen.getByText('议程设置理论'));
    expect(isOpen('议程设置理论')).toBe(false);
  });

  it('shows the filter exactly as typed when nothing matches, and the summary-only line', async () => {
    serve(map);
    render(<TheoryMapPage />);
    await screen.findByText('议程设置理论');
    fireEvent.change(filterBox(), { target: { value: '  无此理论 ' } });
    expect(screen.getByText(/没有匹配/).textContent).toBe('没有匹配「  无此理论 」的理论条目');

    fireEvent.click(screen.getByText('哲学'));
    fireEvent.click(screen.getByText('现象学'));
    expect(screen.getByText('该条目仅有概述，细节见原综述。')).toBeTruthy();
  });

  it('shows an empty list with the header figures and no right column', async () => {
    serve({ disciplines: [], stats: { disciplines: 0, theories: 0, files: 0 }, caveat: '仅供参考' });
    render(<TheoryMapPage />);
    await waitFor(() => expect(header()).toBe('0 个学科 · 0 个理论条目 · 整理自 0 篇综述'));
    expect(screen.queryByPlaceholderText('筛选理论名')).toBeNull();
    expect(screen.queryByText('仅供参考')).toBeNull();
  });

  it('shows the failure in the header', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => new Response('', { status: 503 })),
    );
    render(<TheoryMapPage />);
    await waitFor(() => expect(header()).toBe('读取失败：HTTP 503'));
  });
});
