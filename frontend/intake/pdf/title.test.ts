import { describe, expect, it } from 'vitest';
import type { PdfOptions, PdfPage } from '../fixtures/pdfWriter';
import { column, englishFiller, filler, read } from './documentFixtures';

describe('parsePdf', () => {
  it.each<[string, PdfPage[], PdfOptions, string]>([
    [
      'the largest type on the first page, its lines joined',
      [
        {
          texts: column([
            { text: '清华大学学位论文', size: 26 },
            { text: '模板使用示例文档', size: 26 },
            '',
            ...filler,
          ]),
        },
      ],
      {},
      '清华大学学位论文模板使用示例文档',
    ],
    [
      'past a cover label that is a part of the running head',
      Array.from({ length: 4 }, (_, i) => ({
        texts:
          i === 0
            ? column([{ text: '本科毕业论文（设计）', size: 42 }, '', { text: '基于知识图谱的电影推荐系统', size: 16 }])
            : column(['北京林业大学本科毕业论文', '', ...filler.map((t) => '甲乙丙丁'[i] + t)]),
      })),
      {},
      '基于知识图谱的电影推荐系统',
    ],
    [
      'the metadata title where no type stands out',
      [{ texts: column(filler) }],
      { title: 'A Study of Reviews' },
      'A Study of Reviews',
    ],
    [
      'the file name past a generic metadata title',
      [{ texts: column(filler) }],
      { title: 'Microsoft Word - draft.docx' },
      'Draft',
    ],
    ...['ABC2023-1234', 'arXiv:2401.01234v2', 'Technical Report TR-17-04', 'CMP-XXXX-YY', 'TR ?????'].map(
      (number): [string, PdfPage[], PdfOptions, string] => [
        `past a paper number set larger above it (${number})`,
        [
          {
            texts: column([{ text: number, size: 24 }, { text: 'A Study of Reviews', size: 20 }, '', ...englishFiller]),
          },
        ],
        {},
        'A Study of Reviews',
      ],
    ),
    [
      'in Chinese where the cover gives its English translation under it at the same size',
      [
        {
          texts: column([
            { text: '新媒体环境下的舆论引导研究', size: 22 },
            { text: 'Guiding Public Opinion in New Media', size: 22 },
            '',
            ...filler,
          ]),
        },
      ],
      {},
      '新媒体环境下的舆论引导研究',
    ],
    [
      'in English where an English paper gives its Chinese translation under it',
      [
        {
          texts: column([
            { text: 'Guiding Public Opinion in New Media', size: 22 },
            { text: '新媒体环境下的舆论引导研究', size: 22 },
            '',
            ...englishFiller,
          ]),
        },
      ],
      {},
      'Guiding Public Opinion in New Media',
    ],
    ...(
      [
        ['题目： 新媒体环境下的', '新媒体环境下的舆论引导研究'],
        ['论文（设计）题目：', '舆论引导研究'],
      ] as const
    ).map(([label, title]): [string, PdfPage[], PdfOptions, string] => [
      `the text after a label and under it in its column (${label})`,
      [
        {
          texts: column([
            { text: '博士研究生学位论文', size: 26 },
            '',
            { text: label, size: 16 },
            { text: '舆论引导研究', size: 16, x: 110 },
            { text: '——一个说明', size: 12, x: 110 },
            ...filler,
          ]),
        },
      ],
      {},
      title,
    ]),
    [
      'whole where it only begins with the word of a label',
      [{ texts: column([{ text: '标题党现象研究', size: 22 }, '', ...filler]) }],
      {},
      '标题党现象研究',
    ],
    [
      'the text after an English label',
      [
        {
          texts: column([
            { text: 'Title: A Study of Reviews', size: 14 },
            { text: 'Name: A. Author', size: 14 },
            '',
            ...englishFiller,
          ]),
        },
      ],
      {},
      'A Study of Reviews',
    ],
    ...(
      [
        ['硕士学位论文', '北京大学', 'ShtThesis 使用说明'],
        ["Master's Thesis", 'Peking University', 'A Study of Reviews'],
        ['Dissertation', 'University of Cambridge', 'A Study of Reviews'],
      ] as const
    ).map(([type, school, title]): [string, PdfPage[], PdfOptions, string] => [
      `past the school and the document type set larger (${type})`,
      [
        {
          texts: column([
            { text: school, size: 20 },
            '',
            { text: type, size: 26 },
            '',
            { text: title, size: 16 },
            '',
            ...(title.startsWith('A ') ? englishFiller : filler),
          ]),
        },
      ],
      {},
      title,
    ]),
    [
      'with the version right under it in its type, without its footnote mark',
      [
        {
          texts: column([
            { text: 'An Introduction to the Template∗', size: 24 },
            { text: 'v1.0.1', size: 24 },
            { text: 'March, 2019', size: 15 },
            '',
            ...englishFiller,
          ]),
        },
      ],
      {},
      'An Introduction to the Template v1.0.1',
    ],
    [
      'without a dagger set after it',
      [{ texts: column([{ text: 'A Study of Reviews †', size: 20 }, '', ...englishFiller]) }],
      {},
      'A Study of Reviews',
    ],
  ])('takes as the title %s', async (_, pages, options, title) => {
    expect((await read(pages, 'Draft.PDF', options)).title).toBe(title);
  });
});
