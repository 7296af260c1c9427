import { describe, expect, it } from 'vitest';
import { column, englishFiller, read } from './documentFixtures';

describe('parsePdf counts chapters and sections', () => {
  it('finds a chapter whose numbered heading wraps, and counts the numbered appendix at the end out', async () => {
    const b = (text: string, x?: number) => ({ text, bold: true, x });
    const body = englishFiller.slice(0, 6);
    const result = await read([
      {
        texts: column([
          b('1. Introduction'),
          ...body,
          '',
          b('2. Evanescent versus conventional quadrupole light-matter'),
          b('coupling', 62),
          '',
          ...body,
          '',
          b('3. Appendices'),
          ...body,
          '',
          b('4. Results'),
          ...body,
          '',
          b('5. Appendix'),
          ...body,
        ]),
      },
    ]);
    const wrapped = '2. Evanescent versus conventional quadrupole light-matter coupling';
    expect(result.paragraphs.slice(2, 4)).toEqual([
      { i: 2, chapter: wrapped.slice(0, 40), text: wrapped },
      { i: 3, chapter: wrapped.slice(0, 40), text: body.join(' ') },
    ]);
    expect(result.chapterCount).toBe(4);
  });

  it('reads Arabic numbers under Roman chapters and lettered sections a level below the letters', async () => {
    const b = (text: string, x?: number) => ({ text, bold: true, x });
    // The body runs from x 50 to 380; a centred line stands around 215.
    const centred = (text: string) => b(text, 215 - text.length * 3);
    const body = englishFiller.slice(0, 6);
    const result = await read([
      {
        texts: column([
          centred('I. FIRST-LEVEL HEADING:'),
          centred('THE LINE BREAK WAS FORCED'),
          ...body,
          '',
          b('A. Formatting'),
          ...body,
          '',
          b('1. Wide text'),
          ...body,
          '',
          centred('II. RESULTS'),
          ...body,
          '',
          b('1. A subsection in a chapter without lettered sections'),
          ...body,
        ]),
      },
    ]);
    expect([...new Set(result.paragraphs.map((p) => p.chapter))]).toEqual([
      'I. FIRST-LEVEL HEADING: THE LINE BREAK W',
      'II. RESULTS',
    ]);
    expect(result.chapterCount).toBe(2);
    expect(result.sectionCount).toBe(2);
  });

  it('takes unnumbered bold capitals for chapters, and bold headings under them for sections', async () => {
    const b = (text: string) => ({ text, bold: true });
    const body = (from: number) => englishFiller.slice(from, from + 4);
    const runningHead = b('WORKSHOP ON MANUSCRIPT REVIEWS');
    const result = await read([
      {
        texts: [
          ...column([
            { text: 'A STUDY OF MANUSCRIPT REVIEWS', size: 16, bold: true },
            b('JOHN SMITH AND JANE DOE'),
            'Department of Reviews, University of Examples',
            '',
            b('ABSTRACT'),
            ...body(0),
            '',
            b('SUBMISSION OF PAPERS'),
            ...body(4),
            '',
            b('Page layout'),
            ...body(8),
            '',
            b('20mm (0.79 in)'),
            '',
            b('METHOD TIME'),
            'Ours 1.2',
            'Baseline 3.4',
            '',
            { text: '1also at the Institute of Examples', size: 8 },
          ]),
          ...column([runningHead], 50, 40),
        ],
      },
      {
        texts: column([
          runningHead,
          ...body(12),
          '',
          b('CONCLUSION'),
          ...body(16),
          '',
          b('REFERENCES'),
          '[1] A. Author. A study of reviews. 2020.',
        ]),
      },
    ]);
    expect([...new Set(result.paragraphs.map((p) => p.chapter))]).toEqual([
      '前置',
      'ABSTRACT',
      'SUBMISSION OF PAPERS',
      'CONCLUSION',
      'REFERENCES',
    ]);
    expect(result).toMatchObject({ chapterCount: 2, sectionCount: 1 });
  });
});
