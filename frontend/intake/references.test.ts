import { describe, expect, it } from 'vitest';
import { countReferences, readsAsCitation, type ReferenceBlock } from './references';

/**
 * "# text" is a level-1 heading, "## text" level 2, "~# text" a level-1 heading by the shape of its
 * text alone, "| text" a table row, "> text" a hanging indent.
 */
const blocks = (...lines: string[]): ReferenceBlock[] =>
  lines.map((line) => {
    const [, shaped, marks, text] = /^(~?)(#+ |\| |> )?(.*)$/.exec(line)!;
    return {
      text,
      level: marks?.startsWith('#') ? marks.length - 1 : 0,
      shaped: shaped === '~',
      row: marks === '| ',
      hanging: marks === '> ',
    };
  });

const entry = (n: number) => `[${n}] Author ${n}. A title of the work[J]. Journal, 2020.`;

describe('countReferences', () => {
  it.each<[string, ReferenceBlock[], { found: boolean; count: number }]>([
    [
      'the contents line comes first; the last heading holds the list',
      blocks(
        '目录',
        '第一章 绪论 1',
        '参考文献 37',
        '# 第一章 绪论',
        '正文引用 [1] 与 [2]。',
        '# 参考文献',
        entry(1),
        entry(2),
      ),
      { found: true, count: 2 },
    ],
    [
      'entries stop at the next heading of the same level, not at a lower one',
      blocks('## References', entry(1), '### § Books', entry(2), '## Appendix A', entry(3)),
      { found: true, count: 2 },
    ],
    [
      'full-width brackets, "n." and "n、" start entries; stray short numbers do not',
      blocks(
        '# 参考文献',
        '［1］ 张三. 论文题目[D]. 北京: 某大学, 2019.',
        '2. Smith J. A title. 2020.',
        '3、李四. 书名[M].',
        '4.',
        '5. 7',
      ),
      { found: true, count: 3 },
    ],
    [
      'bracketed keys count, an entry split over paragraphs counts once',
      blocks(
        '# Bibliography',
        '[App10a] Apple Inc. Human interface',
        'guidelines, 2010.',
        '[Jür00] J. Jürgen. Title.',
        '## Webpages',
        '[@Fre10] Free, web page.',
      ),
      { found: true, count: 3 },
    ],
    [
      'a list laid out as a table: one entry per row',
      blocks(
        '## References and additional resources',
        '| [表] XML-DSIG ｜ RFC 3275',
        '| [表] XAdES ｜ ETSI TS 101 903',
        '## Terms and acronyms',
        '| [表] CRL ｜ Certificate Revocation List',
      ),
      { found: true, count: 2 },
    ],
    [
      'unnumbered entries: author lines, or lines with a hanging indent',
      blocks(
        '-REFERENCE',
        'If you find PscanChIP useful please cite us:',
        'Zambelli F, Pesole G, Pavesi G.',
        'PscanChIP: Finding over-represented motifs',
        'Nucleic Acids Res. 2013 Jul;41:W535-43.',
      ),
      { found: true, count: 1 },
    ],
    [
      'hanging-indented entries without numbers',
      blocks(
        '# References',
        '> American Psychological Association. (2020). Publication manual.',
        '> Cohen, J. (1988). Statistical power analysis.',
        'doi:10.4324/9780203771587',
      ),
      { found: true, count: 2 },
    ],
    [
      'a part named after the list ends it where the reader knows no heading level for it',
      blocks(
        'References',
        '> Lassen, S. R., & Sailor, W. (2006). The relationship of behavior support.',
        '> Shotton, M. A. (1989). Computer addiction?',
        'Table 1',
        'Appendix A',
        'Instrument',
        '> Suspendisse risus risus, lobortis eget, semper at, imperdiet sit amet.',
        'Appendix B',
        'List of Figures',
        '3.1 Figure example: (a) example part one . . . . 14',
      ),
      { found: true, count: 2 },
    ],
    [
      'without a heading, a closing run [1] … [n] is the list',
      blocks(
        '# I. Introduction',
        'Cited [1] and [2].',
        '[3] a citation opening a paragraph',
        '# Appendix A',
        'Text.',
        entry(1),
        entry(2),
        'continued line',
        entry(3),
      ),
      { found: true, count: 3 },
    ],
    [
      'a closing run whose first entry stands before the last part’s heading, as two columns set it',
      blocks('# Appendix B', entry(1), '## 1. A subsection in an appendix', 'Text.', entry(2), entry(3)),
      { found: true, count: 3 },
    ],
    [
      'a section named References that speaks of them, the list without a heading after the last part',
      blocks('## 3. References', 'Cite with \\cite.', '# II. Math', 'Text.', entry(1), entry(2), entry(3)),
      { found: true, count: 3 },
    ],
    [
      'a numbered run followed by a heading is not a closing list',
      blocks(entry(1), entry(2), '# Conclusion', 'Text.'),
      { found: false, count: 0 },
    ],
    [
      'a paragraph that only begins with the name is not the heading',
      blocks('# Results', 'References to earlier work are rare.', '1. Something long enough here'),
      { found: false, count: 0 },
    ],
    ['a heading "参考文献：" with a colon still counts', blocks('参考文献：', entry(1)), { found: true, count: 1 }],
    ['a heading with nothing under it', blocks('# References', '# Index'), { found: true, count: 0 }],
    [
      'entries a reader took for headings by their number alone stay in the list',
      blocks('# 一、研究背景', 'Text.', 'REFERENCES', '~# 1、张三. 新闻学概论. 北京, 2018.', '~# 2、李四. 传播学教程.'),
      { found: true, count: 2 },
    ],
    [
      'a heading of the list’s level still ends it',
      blocks('# 参考文献', '~## 1. 张三. 新闻学概论.', '# 作者简介', '~## 2. 王五. 某某大学教授.'),
      { found: true, count: 1 },
    ],
  ])('%s', (_, input, expected) => {
    expect(countReferences(input)).toEqual(expected);
  });
});

describe('readsAsCitation', () => {
  it.each([
    ['2、李四. 传播学教程. 北京, 2019.', true],
    ['1. Smith, J. (2019). Reviewing theses at scale.', true],
    ['12．王五．网络舆论研究．上海：人民出版社，2020．', true],
    ['1. 张三. 新闻学概论. 北京出版社.', false],
    ['3.2 2019年以来的变化', false],
    ['4.1.2 2019年. 样本描述与统计', false],
    ['3、研究设计. 2019', false],
    ['2.1 样本选择', false],
  ])('%s → %s', (text, expected) => {
    expect(readsAsCitation(text)).toBe(expected);
  });
});
