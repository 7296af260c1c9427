import { describe, expect, it } from 'vitest';
import { classifyHeading } from './headings';

describe('classifyHeading', () => {
  it.each([
    ['2.1 方法', 2],
    ['12.10、结果', 2],
    ['1.1 研究背景', 2],
    ['A.1 Supplement', 2],
    ['2.1方法', 2],
    ['第三章 研究设计', 1],
    ['第1章 论文主要部分的写法', 1],
    ['第 1 节 介绍', 1],
    ['三、研究设计', 1],
    ['一 基本格式测试', 1],
    ['一种基本格式', 0],
    ['1. Introduction', 1],
    ['1 INTRODUCTION', 1],
    ['1 绪论', 1],
    ['Chapter 1', 1],
    ['I. FIRST-LEVEL HEADING', 1],
    ['3、 结论', 1],
    ['参考文献：', 1],
    ['  Abstract ', 1],
    ['References:', 1],
    ['1.2.1 推荐系统研究现状', 0],
    ['参考文献与注释', 0],
    ['123. 太长的编号', 0],
    ['正文一句话。', 0],
    ['20mm (0.79 in)', 0],
    ['1also at the Institute of Examples', 0],
    ['1. We propose a method.', 0],
    ['1.1 研究背景 . . . . . . . . 3', 0],
    ['2 相关理论和技术 12', 0],
    ['第三章 ' + '很'.repeat(37), 0],
    ['第三章 ' + '很'.repeat(36), 1],
    ['2. Evanescent vs. conventional quadrupole light-matter coupling', 1],
    ['IV. FLOATS: FIGURES, TABLES, VIDEOS, ETC.', 1],
    ['3. Light vs.', 1],
    ['1. We list tables, figures, etc. and then stop.', 0],
    ['2. ' + 'Long '.repeat(15) + 'heading', 0],
    ['4.3 节介绍的用于 fontset 选项的自定义字库文件，类似于 CTEX 宏集的配置文件', 0],
  ])('%s → %i', (text, level) => {
    expect(classifyHeading(text)).toBe(level);
  });
});
