import { describe, expect, it } from 'vitest';
import { coreXml, para, stylesXml, table, textBox } from '../fixtures/docxWriter';
import { read } from './testReading';

describe('the title', () => {
  const titleStyles = stylesXml([
    { id: 'Normal', name: 'Normal', isDefault: true },
    { id: 'Title', name: 'Title', basedOn: 'Normal', pt: 28 },
    { id: 'Subtitle', name: 'Subtitle', basedOn: 'Normal', pt: 14 },
  ]);
  it.each<[string, string, { styles?: string; core?: string }, string]>([
    [
      'the Title style, consecutive paragraphs joined',
      para('Cover note', { pt: 40 }) +
        para('Lib3MF', { style: 'Title' }) +
        para('Library', { style: 'Title' }) +
        para('Open Source Toolkit', { style: 'Subtitle' }),
      { styles: titleStyles },
      'Lib3MF Library',
    ],
    [
      'else the largest type before the first chapter, over a larger cover label after it',
      para('本科毕业论文', { pt: 18 }) +
        para('基于知识图谱的电影推荐系统', { pt: 22, bold: true }) +
        para('学院：信息学院', { pt: 14 }) +
        para('第一章 绪论', { pt: 30 }) +
        para('正文'.repeat(30)),
      {},
      '基于知识图谱的电影推荐系统',
    ],
    [
      'type of the body’s size stands out when centred, the first of equals',
      para('THROUGH THE LOOKING-GLASS', { centred: true }) +
        para('By Lewis Carroll', { centred: true }) +
        para('CHAPTER I. Looking-Glass house', { bold: true, pt: 12 }) +
        para('One thing was certain.'),
      {},
      'THROUGH THE LOOKING-GLASS',
    ],
    [
      'a lone top heading opening the document',
      para('Haglund / Hein') + para('DDS Performance', { style: 'Heading2' }) + para('Intro', { style: 'Heading3' }),
      {},
      'DDS Performance',
    ],
    ['an abstract is never the title', para('摘要', { pt: 20 }) + para('正文。'), {}, 'My Thesis'],
    ['else the metadata title', para('Ouch.'), { core: coreXml('A Study of Theses') }, 'A Study of Theses'],
    [
      'where nothing stands out, the first paragraph of 6 or more characters not starting with 摘要',
      para('摘要') + para('短标题') + para('摘要：本文研究评审') + para('基于知识图谱的推荐系统') + para('第一章 绪论'),
      {},
      '基于知识图谱的推荐系统',
    ],
    [
      'else the file name without .docx: a text box’s line, or the heading of a first chapter with its text under it',
      para('短') + `<w:p><w:r>${textBox(para('框内的一段文字'))}</w:r></w:p>` + para('第一章 绪论') + para('正文。'),
      {},
      'My Thesis',
    ],
    [
      'a first paragraph in a table cell, over a later body paragraph',
      table([['基于深度学习的图像识别研究']]) + para('作者') + para('这是正文开头的一段话。'),
      {},
      '基于深度学习的图像识别研究',
    ],
    [
      'a first paragraph set in the level-1 heading style, with other level-1 headings before the contents',
      para('新媒体环境下的舆论引导研究', { style: 'Heading1' }) +
        para('摘要', { style: 'Heading1' }) +
        para('本文研究新媒体环境下的舆论引导。') +
        para('目录', { style: 'TOCHeading' }) +
        para('第一章 绪论\t1', { style: 'TOC1' }) +
        para('第一章 绪论', { style: 'Heading1' }) +
        para('正文。'),
      {},
      '新媒体环境下的舆论引导研究',
    ],
    [
      'the paragraphs of one text box on the cover, joined',
      `<w:p><w:r>${textBox(para('User manual', { pt: 36, centred: true }) + para('V3.5', { pt: 36, centred: true }))}</w:r></w:p>` +
        para('I. Overview', { style: 'Heading1' }) +
        `<w:p><w:r>${textBox(para('Figure legend'))}</w:r></w:p>` +
        para('The program shows where satellites are.'),
      {},
      'User manual V3.5',
    ],
    ['cut to 80 characters', para('题'.repeat(100), { pt: 20 }) + para('正文'.repeat(60)), {}, '题'.repeat(80)],
    [
      'the cell after a cover table’s title label, blanks between its characters',
      table([
        ['学 校', '某某大学'],
        ['题    目', '新媒体环境下的舆论引导研究'],
        ['学 院', '新闻与传播学院'],
      ]) +
        para('摘要', { style: 'Heading1' }) +
        para('正文'.repeat(30)),
      {},
      '新媒体环境下的舆论引导研究',
    ],
    [
      'a label “论文题目：” over a larger cover label, and “Title” in English',
      para('本科毕业论文', { pt: 26, bold: true }) +
        table([
          ['论文题目：', '基于知识图谱的电影推荐系统'],
          ['Title', 'A Movie Recommender Built on a Knowledge Graph'],
        ]) +
        para('第一章 绪论'),
      {},
      '基于知识图谱的电影推荐系统',
    ],
    [
      'a labelled title that goes on in the rows under it, in the same column',
      table([
        ['题    目', '新媒体环境下的舆论'],
        ['', '引导研究'],
        ['', 'A Study of Guidance'],
      ]) +
        table([
          ['', '另一张表'],
          ['学 院', '新闻与传播学院'],
        ]) +
        para('第一章 绪论'),
      {},
      '新媒体环境下的舆论引导研究 A Study of Guidance',
    ],
    [
      'else the most prominent cover cell',
      table([[{ text: '新媒体环境下的舆论引导研究', pt: 22, bold: true }], ['学院：新闻与传播学院']]) +
        para('第一章 绪论') +
        para('正文'.repeat(30)),
      {},
      '新媒体环境下的舆论引导研究',
    ],
    [
      'a heading followed by the table of contents',
      para('新媒体环境下的舆论引导研究', { style: 'Heading1' }) +
        para('目录', { style: 'TOCHeading' }) +
        para('第一章 绪论\t1', { style: 'TOC1' }) +
        para('第一章 绪论', { style: 'Heading1' }),
      {},
      '新媒体环境下的舆论引导研究',
    ],
  ])('title: %s', async (_, body, parts, title) => {
    expect((await read(body, 'My Thesis.DOCX', parts)).title).toBe(title);
  });

  it.each(['Contents', 'Title', 'Document Title', '[Document title]', 'Pscan-ChIP_README.docx', 'my_thesis'])(
    'a placeholder or file name as the metadata title is never taken: %s',
    async (placeholder) => {
      expect((await read(para('Ouch.'), 'My Thesis.DOCX', { core: coreXml(placeholder) })).title).toBe('My Thesis');
    },
  );
});
