// Real manuscripts through the readers in Chromium: the fetched corpus (../shared/corpus, fetched
// into .corpus/ by `bash ../shared/corpus/fetch.sh .corpus`), checked against what a person sees on
// opening each file, with the corpus README's tolerances. Skipped when the corpus is not fetched.
//
// Each row holds the figures the readers get right on that document, so that none slips back; a
// figure still missed is left out, with the reason beside the file. bench/intake/quality.ts sets
// every figure against truth.tsv.
import { existsSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Outcome } from './fixtures/intake/main';
import { openPage, type OpenPage } from './fixtures/intake/pages';

interface Expected {
  /** Contained in the reader's title, compared without regard to case after collapsing white space. */
  title?: string;
  /** The chapter names, in order, after the front matter. */
  chapters?: string[];
  chapterCount?: number;
  sections?: number;
  /** Within 15 %. */
  words?: number;
  /** Within 10 % or 2, whichever is larger; 0 means no reference list, with its warning. */
  refs?: number;
  /** Whether the PDF text layer is called poor. */
  poor?: boolean;
  /** Paragraph texts that appear in this order. */
  inOrder?: string[];
  /** The exact paragraph texts. */
  texts?: string[];
  /** The message of a refused file. */
  refused?: string;
}

const NO_REFERENCES = '未找到「参考文献」段落，文献核验将跳过';

const CORPUS: [string, Expected][] = [
  // Title: the cover's product name is a picture; the text alone gives only "User Guide".
  [
    'docx/openni-user-guide.docx',
    {
      chapters: ['License Notice', 'Overview', 'Concepts', 'Backwards Compatibility', 'Getting Started'],
      chapterCount: 5,
      sections: 30,
      words: 10_600,
      refs: 0,
    },
  ],
  // German style ids (berschrift2/3) found by their names; the lone "heading 2" opening it is the title.
  [
    'docx/dds-performance-benchmarking.docx',
    { title: 'DDS Performance and Benchmarking', chapterCount: 6, sections: 0, words: 2_800, refs: 0 },
  ],
  // 83 table-cell paragraphs carry outline level 0 and are not headings; the appendices are matter.
  // References: a table of 16 rows under "References and additional resources".
  [
    'docx/cdigidoc-programmers-guide.docx',
    {
      title: 'CDigiDoc Programmer’s Guide',
      chapters: [
        'Document versions',
        'Introduction',
        'Overview',
        'Configuring CDigiDoc',
        'Using CDigiDoc API',
        'CDigiDoc utility program',
        'National and cross-border support',
        'CDigiDoc library’s implementation notes',
        'Appendix 1: CDigiDoc configuration file',
        'Appendix 2: Signature types',
      ],
      chapterCount: 8,
      sections: 22,
      words: 20_800,
      refs: 16,
    },
  ],
  // French style ids (Titre1/2) found by their names; the annexes are matter. Title: "PreviSat" is
  // only in the cover picture; the text box over it gives the rest.
  [
    'docx/previsat-user-manual-en.docx',
    { title: 'User manual V3.5', chapterCount: 9, sections: 18, words: 10_400, refs: 0 },
  ],
  // Heading 2 is the top level, so its 12 headings are chapters.
  ['docx/lib3mf-spec.docx', { title: 'Lib3MF', chapterCount: 12, sections: 0, words: 8_900, refs: 0 }],
  // No heading styles: the bold lines in capitals are the headings. No title: the file name.
  // The one reference stands under "-REFERENCE", its author line the only entry.
  ['docx/pscan-chip-readme.docx', { title: 'pscan-chip-readme', chapterCount: 8, sections: 0, words: 1_600, refs: 1 }],
  // "CHAPTER I." is set by direct formatting in Normal style; the title is centred.
  [
    'docx/carroll-looking-glass-ch1.docx',
    { title: 'THROUGH THE LOOKING-GLASS', chapterCount: 1, sections: 0, words: 3_300, refs: 0 },
  ],
  // French style ids (Titre1 …); the appendix is matter.
  [
    'docx/cloudcompare-user-manual.docx',
    { title: 'CloudCompare', chapterCount: 6, sections: 33, words: 38_000, refs: 0 },
  ],
  ['docx/mammoth-footnotes.docx', { title: 'mammoth-footnotes', texts: ['Ouch.'] }],
  // The text box is stored twice (DrawingML and its VML fallback); its text is read once.
  ['docx/mammoth-text-box.docx', { title: 'mammoth-text-box', texts: ['Datum plane'] }],
  // The strict namespace.
  ['docx/mammoth-strict-format.docx', { title: 'mammoth-strict-format', texts: ['Test'] }],

  // PDF: titles by type size, chapters and sections from the outline or by heading shape, the
  // reference list under its last heading.
  // References: the contents line names the list first; the list itself holds 2 entries on p. 37.
  [
    'pdf/ctex-manual-zh.pdf',
    { title: 'CTeX 宏集手册', chapterCount: 14, sections: 52, words: 63_200, refs: 2, poor: false },
  ],
  [
    'pdf/lshort-zh-cn.pdf',
    { title: '一份（不太）简短的 LaTeX 2ε 介绍', chapterCount: 8, sections: 49, words: 58_100, poor: false },
  ],
  ['pdf/tex-impatient-zh.pdf', { title: 'TeX 急就帖', chapterCount: 13, words: 144_000, refs: 0, poor: false }],
  [
    'pdf/thuthesis-example-zh.pdf',
    {
      title: '清华大学学位论文 LaTeX 模板使用示例文档 v7.3.1',
      chapterCount: 4,
      sections: 16,
      words: 6_400,
      refs: 34,
      poor: false,
    },
  ],
  [
    'pdf/bjfu-bachelor-thesis-zh.pdf',
    {
      title: '基于知识图谱的电影推荐系统',
      chapters: [
        '1 绪论',
        '2 相关理论和技术',
        '3 基于涟漪网络知识图谱的推荐算法',
        '4 基于知识图谱的电影推荐系统',
        '5 研究结论和展望',
        '参考文献',
        '致谢',
      ],
      chapterCount: 5,
      sections: 18,
      words: 21_100,
      refs: 32,
      poor: false,
    },
  ],
  [
    'pdf/acmart-sigconf-sample.pdf',
    {
      title: 'The Name of the Title Is Hope',
      chapterCount: 17,
      sections: 7,
      inOrder: ['ABSTRACT', '1 INTRODUCTION', '2 TEMPLATE OVERVIEW', 'REFERENCES'],
      words: 4_200,
      refs: 38,
      poor: false,
    },
  ],
  // The reference list has no heading and follows the appendices; a subsection "3. References"
  // only speaks of citing. The last page's columns hold entries whose labels hang out.
  [
    'pdf/revtex-aps-sample.pdf',
    {
      title: 'Manuscript Title: with Forced Linebreak',
      chapterCount: 4,
      sections: 5,
      words: 4_300,
      refs: 44,
      poor: false,
    },
  ],
  // Read by columns, the appendix ends the left column and the references follow in the right one.
  [
    'pdf/elsarticle-5p-sample.pdf',
    {
      title: 'This is a specimen ab title',
      chapterCount: 3,
      sections: 0,
      inOrder: ['1. Introduction', '3. Results and discussion', 'References'],
      words: 2_900,
      refs: 17,
      poor: false,
    },
  ],
  // References: unnumbered APA entries set with a hanging indent, the appendices after them.
  [
    'pdf/apa7-long-sample.pdf',
    {
      title: 'Sample APA-Style Document Using the apa7 Package',
      chapters: ['Method', 'Results', 'Discussion'],
      chapterCount: 3,
      sections: 4,
      words: 2_400,
      refs: 3,
      poor: false,
    },
  ],
  // Line numbers stand in the margin of every line.
  [
    'pdf/aastex631-sample.pdf',
    {
      title: 'Template AASTEXArticle with Examples: v6.31',
      chapterCount: 6,
      sections: 5,
      words: 7_200,
      refs: 0,
      poor: false,
    },
  ],
  // The bibliography has alphabetic keys.
  ['pdf/cleanthesis-sample-en.pdf', { title: 'The Clean Thesis Style', words: 14_000, refs: 9, poor: false }],
  // Chapters are printed "Chapter 1" over their title; running heads repeat them.
  [
    'pdf/alice-in-wonderland.pdf',
    { title: 'Alice in Wonderland', chapterCount: 12, sections: 0, words: 26_800, refs: 0, poor: false },
  ],
  // The cover sets 毕业论文（设计） larger than the title, which stands under its label; the body
  // font gives 山 and 大 as Kangxi radicals. Sections: "§ 3.1" is not read as a section number.
  [
    'pdf/sduthesis-bachelor-demo-zh.pdf',
    {
      title: '忆美丽的山大校园',
      chapters: ['第一章 介绍', '第二章 山东大学的历史', '第三章 现状', '第四章 山东大学图志：秋忆——山大之恋'],
      chapterCount: 4,
      words: 9_300,
      refs: 0,
      poor: false,
    },
  ],
  // 学士学位论文 is set larger than the title; chapters are printed "一 基本格式测试". Sections: one
  // of 1.1-1.4 and 2.1-2.7 is missed.
  [
    'pdf/hustthesis-bachelor-example-zh.pdf',
    {
      title: 'LaTeX 模板使用示例',
      chapters: [
        '摘 要',
        '目 录',
        '插图索引',
        '表格索引',
        '一 基本格式测试',
        '二 其他格式测试',
        '致 谢',
        '参考文献',
        '附录 A 攻读学位期间发表的学术论文',
        '附录 B 这是一个附录',
      ],
      chapterCount: 2,
      words: 1_140,
      refs: 2,
      poor: false,
    },
  ],
  // The title follows its label 题目： under the document type set larger; the emblem's lettering
  // is text. Left-hand pages hold only the running head.
  [
    'pdf/pkuthss-doctoral-example-zh.pdf',
    {
      title: '测试文档',
      chapters: [
        '摘要',
        'ABSTRACT',
        '目录',
        '第一章 引言',
        '第二章 章节',
        '第三章 结论和展望',
        '参考文献',
        '致谢',
        '北京大学学位论文原创性声明和使用授权说明',
      ],
      chapterCount: 3,
      sections: 0,
      words: 2_200,
      refs: 2,
      poor: false,
    },
  ],
  // 硕士学位论文 is set larger than the title. Sections: the unnumbered one of chapter 1 is missed;
  // references: author-year entries without numbers, only some found.
  [
    'pdf/shtthesis-master-guide-zh.pdf',
    {
      title: 'ShtThesis v0.3.3 使用说明',
      chapters: [
        '摘 要',
        'Abstract',
        '目 录',
        '图形列表',
        '表格列表',
        '符号列表',
        '第 1 章 模板介绍',
        '第 2 章 模板使用',
        '参考文献',
        '附录 A 其他排版细节测试',
        '致 谢',
        '作者简历及攻读学位期间发表的学术论文与研究成果',
      ],
      chapterCount: 2,
      words: 10_200,
      poor: false,
    },
  ],
  // No cover: the metadata title is the title. Justified lines put blanks between CJK characters.
  [
    'pdf/uestcthesis-doctoral-sample-zh.pdf',
    {
      title: '基于东拼西凑的电子科技大学毕业论文LaTeX模板生成样例',
      chapterCount: 6,
      sections: 17,
      words: 23_300,
      refs: 52,
      poor: false,
    },
  ],
  // An English cover with the version under the title; one chapter, whose sections are numbered
  // "1 封面相关". References: author-year entries under Bibliography, not found.
  [
    'pdf/njurepo-report-example-zh.pdf',
    {
      title: 'An Introduction to LaTeX Thesis Template of Tsinghua University v1.0.1',
      chapters: [
        'Abstract',
        'Contents',
        'Nomenclature',
        'Chapter 1 带 English 的标题',
        'List of Figures',
        'List of Tables',
        'List of Equations',
        'Bibliography',
        'Acknowledgments',
        'Appendix A 外文资料原文',
        'Appendix B 外文资料的调研阅读报告或书面翻译',
        'Appendix C 其它附录',
      ],
      chapterCount: 1,
      sections: 8,
      words: 9_300,
      poor: false,
    },
  ],
  // Two columns; title and headings at body size. Chapters and sections: the text layer puts each
  // heading number on a line of its own, and one chapter is missed.
  ['pdf/tugboat-author-guide.pdf', { title: 'The LaTeX 2ε TUGboat macros', words: 4_600, refs: 6, poor: false }],
  // A journal line and a code line above the title; a footnote star after it. Sections: one missed.
  [
    'pdf/cmpj-template-sample.pdf',
    {
      title: 'Long title: Template and instructions to the authors',
      chapters: ['1. Editorial process: from submission to', '2. Style guide', '3. LATEX and related issues'],
      chapterCount: 3,
      words: 4_500,
      refs: 15,
      poor: false,
    },
  ],
  [
    'pdf/shattered-image-only.pdf',
    { refused: '这份 PDF 没有可用文字层（共 1 页，仅 0 个文字片段），多为扫描件。请上传 Word 版或做过 OCR 的 PDF。' },
  ],
];

const fetched = CORPUS.every(([file]) => existsSync(`.corpus/${file}`));
if (!fetched) console.warn('corpus not fetched into .corpus/, skipping: run `bash ../shared/corpus/fetch.sh .corpus`');

const collapse = (text: string) => text.replace(/\s+/g, ' ').trim().toLowerCase();

let opened: OpenPage | undefined;
let page: Page;

describe.skipIf(!fetched)('the readers on the corpus', () => {
  beforeAll(async () => {
    opened = await openPage('e2e/fixtures/intake', 'intake', 'intake');
    page = opened.browser.page;
  });

  afterAll(() => opened?.close());

  it.each(CORPUS)('%s', async (file, expected) => {
    const name = file.split('/')[1];
    const outcome = await page.evaluate(
      ([url, n]) =>
        (window as unknown as { intake: { parse(u: string, n: string): Promise<Outcome> } }).intake.parse(url, n),
      [`/corpus/${file}`, name] as const,
    );
    if (expected.refused) {
      expect(outcome).toMatchObject({ ok: false, message: expected.refused });
      return;
    }
    if (!outcome.ok) throw new Error(`${file} refused: ${outcome.message}`);
    const result = outcome.value;
    const texts = result.paragraphs.map((p) => p.text);

    if (expected.title !== undefined) expect(collapse(result.title)).toContain(collapse(expected.title));
    if (expected.chapters) {
      const names = [...new Set(result.paragraphs.map((p) => p.chapter))].filter((c) => c !== '前置');
      expect(names).toEqual(expected.chapters);
    }
    if (expected.chapterCount !== undefined) expect(result.chapterCount).toBe(expected.chapterCount);
    if (expected.sections !== undefined) expect(result.sectionCount).toBe(expected.sections);
    if (expected.words !== undefined) {
      expect(Math.abs(result.words - expected.words) / expected.words).toBeLessThanOrEqual(0.15);
    }
    if (expected.refs === 0) {
      expect(result.refCount).toBe(0);
      expect(result.warnings).toContain(NO_REFERENCES);
    } else if (expected.refs !== undefined) {
      expect(Math.abs(result.refCount - expected.refs)).toBeLessThanOrEqual(Math.max(2, expected.refs * 0.1));
    }
    if (expected.poor !== undefined) {
      expect(result.warnings.some((w) => w.startsWith('PDF 文字层质量差'))).toBe(expected.poor);
    }
    if (expected.inOrder) {
      const at = expected.inOrder.map((t) => texts.indexOf(t));
      expect(
        at.every((i) => i >= 0),
        `all of ${JSON.stringify(expected.inOrder)} found`,
      ).toBe(true);
      expect(at).toEqual([...at].sort((a, b) => a - b));
    }
    if (expected.texts) expect(texts).toEqual(expected.texts);
    expect(result.paragraphs.every((p, i) => p.i === i && p.text !== '')).toBe(true);
  });
});
