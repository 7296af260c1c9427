import { describe, expect, it } from 'vitest';
import { para, table, textBox } from '../fixtures/docxWriter';
import { levelAfterChapter as level, read, walk } from './testReading';

describe('heading levels beyond the styles', () => {
  it.each([
    ['第三章 研究设计', 1],
    ['第十二篇 附论', 1],
    ['一、研究背景', 2],
    ['2.1 样本选择', 2],
    ['4.1.2、变量定义', 2],
    ['2.1 Sample', 0],
    ['一、' + '研'.repeat(38), 0],
    ['一、' + '研'.repeat(37), 2],
    ['三章 研究设计', 0],
    ['研究设计', 0],
  ])('without properties, %s → %i', (text, expected) => {
    expect(level(text)).toBe(expected);
  });

  it.each<[string, string, number[]]>([
    [
      'without level 1, the highest level used is the top',
      para('About', { style: 'Heading2' }) +
        para('Detail', { style: 'Heading3' }) +
        para('Next', { style: 'Heading2' }),
      [1, 2, 1],
    ],
    [
      'a lone top heading opening the document over lower ones is its title',
      para('Haglund / Hein') +
        para('DDS Performance', { style: 'Heading2' }) +
        para('Introduction', { style: 'Heading3' }) +
        para('Results', { style: 'Heading3' }),
      [0, 0, 1, 1],
    ],
    [
      'heading levels inside tables and text boxes do not count',
      para('第一章 绪论') +
        table([['第二章 表内', 'x']]).replace('<w:p>', '<w:p><w:pPr><w:outlineLvl w:val="0"/></w:pPr>') +
        `<w:p><w:r>${textBox(para('框内标题', { style: 'Heading1' }))}</w:r></w:p>`,
      [1, 0, 0, 0, 0],
    ],
    [
      'with no heading at all, bold lines in capitals are chapters',
      para('PACKAGE CONTENTS', { bold: true }) +
        para('pscan_chip.cpp source file') +
        '<w:p><w:r><w:t>-</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>MATRIX FILE</w:t></w:r></w:p>' +
        para('NOTE: NOT A HEADING.', { bold: true }) +
        para('LOUD BUT NOT BOLD'),
      [1, 0, 1, 0, 0],
    ],
  ])('%s', (_, body, levels) => {
    expect(walk(body).map((p) => p.level)).toEqual(levels);
  });
});

describe('numbered entries under the references', () => {
  it.each<[string, string, [number, number, number]]>([
    [
      'under 参考文献 without a level-1 heading, numbered entries stay entries and the list goes on',
      para('一、研究背景') +
        para('正文。') +
        para('二、研究方法') +
        para('参考文献') +
        para('1、张三. 新闻学概论. 北京, 2018.') +
        para('2、李四. 传播学教程. 北京出版社.'),
      [2, 0, 2],
    ],
    [
      'in a styled thesis, short numbered entries are not sections',
      para('绪论', { style: 'Heading1' }) +
        para('研究背景', { style: 'Heading2' }) +
        para('参考文献', { style: 'Heading1' }) +
        ['张三', '李四', '王五', '赵六'].map((name, k) => para(`${k + 1}. ${name}. 新闻学概论.`)).join(''),
      [1, 1, 4],
    ],
    [
      'outside a reference list, a numbered citation is no heading, a numbered heading still is',
      para('第一章 绪论') +
        para('1. 王五. 网络舆论研究. 上海: 人民出版社, 2020.') +
        para('1.1 研究背景') +
        para('3.2 2019年以来的变化'),
      [1, 2, 0],
    ],
  ])('numbered entries: %s', async (_, body, counts) => {
    const result = await read(body);
    expect([result.chapterCount, result.sectionCount, result.refCount]).toEqual(counts);
  });
});
