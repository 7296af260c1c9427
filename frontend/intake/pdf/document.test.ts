import { describe, expect, it, vi } from 'vitest';
import { fileOf } from '../fixtures/nodeFiles';

/**
 * The PDF library stood in for by pages whose text items the test chooses, to reach what a real
 * file rarely shows (items without any text) and to see that every reading releases its document.
 */
const library = vi.hoisted(() => {
  const state = {
    pages: [] as { items: { str: string; transform: number[]; height: number }[] }[],
    failOnPage: 0,
    destroyed: 0,
  };
  const getDocument = vi.fn(() => ({
    promise: Promise.resolve({
      numPages: state.pages.length,
      getPage: async (n: number) => ({
        getTextContent: async () => {
          if (n === state.failOnPage) throw new Error('Bad FCHECK in flate stream: 120, 239');
          return { items: state.pages[n - 1].items };
        },
        getViewport: () => ({ width: 595 }),
        getOperatorList: async () => ({ fnArray: [85, 1, 85] }),
      }),
    }),
    destroy: async () => {
      state.destroyed++;
    },
  }));
  return { state, getDocument };
});

vi.mock('pdfjs-dist', () => ({
  GlobalWorkerOptions: {},
  OPS: { paintImageXObject: 85 },
  getDocument: library.getDocument,
}));

const { parsePdf } = await import('./index');

const item = (str: string, y: number) => ({ str, transform: [10, 0, 0, 10, 50, y], height: 10 });
const outcome = (promise: Promise<{ paragraphs: unknown[] }>) =>
  promise.then(
    (result) => `${result.paragraphs.length} paragraphs`,
    (error: Error) => error.message,
  );

describe('parsePdf with the library stood in for', () => {
  it.each([
    ['text', [{ items: Array.from({ length: 20 }, (_, i) => item(`第${i}行`, 800 - i * 14)) }], 0, '1 paragraphs'],
    [
      'items without text',
      [{ items: Array.from({ length: 25 }, (_, i) => item(i % 2 ? '' : '  ', 800 - i * 14)) }],
      0,
      '没能从 PDF 里还原出段落，请改用 Word 版',
    ],
    [
      'too few items',
      [{ items: [item('封面', 800)] }, { items: [] }],
      0,
      '这份 PDF 没有可用文字层（共 2 页，仅 1 个文字片段），多为扫描件。请上传 Word 版或做过 OCR 的 PDF。',
    ],
    [
      'a page the library fails on',
      [{ items: [item('第一页', 800)] }, { items: [] }],
      2,
      'Bad FCHECK in flate stream: 120, 239',
    ],
  ])('releases the document after reading %s', async (_, pages, failOnPage, expected) => {
    Object.assign(library.state, { pages, failOnPage, destroyed: 0 });
    expect(await outcome(parsePdf(fileOf('paper.pdf', 'bytes')))).toBe(expected);
    expect(library.state.destroyed).toBe(1);
  });

  it('opens the file’s bytes without run-time code generation, with the data folders of the page’s origin', async () => {
    Object.assign(library.state, {
      pages: [{ items: Array.from({ length: 20 }, (_, i) => item('正文', 800 - i * 14)) }],
      failOnPage: 0,
    });
    await parsePdf(fileOf('paper.pdf', '%PDF-1.7'));
    const [options] = library.getDocument.mock.lastCall as unknown as [{ data: Uint8Array }];
    expect(new TextDecoder().decode(options.data)).toBe('%PDF-1.7');
    expect(options).toEqual({
      data: options.data,
      isEvalSupported: false,
      cMapUrl: '/pdfjs/cmaps/',
      cMapPacked: true,
      standardFontDataUrl: '/pdfjs/standard_fonts/',
    });
  });
});
