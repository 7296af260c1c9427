import { describe, expect, it } from 'vitest';
import { line } from './layoutFixtures';
import { assembleParagraphs } from './paragraphs';
import type { PdfLine } from './records';

const texts = (lines: PdfLine[]) => assembleParagraphs(lines).map((b) => b.text);

describe('assembleParagraphs', () => {
  it.each<[string, PdfLine[], string[]]>([
    [
      'English lines join with a blank, Chinese ones without, a hyphenated word without',
      [
        line('Alice was sitting by her', 700),
        line('sister on the bank, reading a book for-', 686),
        line('merly 读过的书', 672),
        line('在河岸边', 658, { end: 200 }),
      ],
      ['Alice was sitting by her sister on the bank, reading a book formerly 读过的书在河岸边'],
    ],
    [
      'a line-end hyphen between lower-case letters goes, unless the document writes the word with it',
      [
        line('We com-', 700),
        line('pile the informa-', 686),
        line('tion of a two-', 672),
        line('page paper with a state-of-the-', 658),
        line('art model. A two-page paper is state-of-the-art; TE-', 644),
        line('polarized modes and non-', 630),
        line('Newtonian flows compile.', 616, { end: 300 }),
      ],
      [
        'We compile the information of a two-page paper with a state-of-the-art model. A two-page paper is ' +
          'state-of-the-art; TE-polarized modes and non-Newtonian flows compile.',
      ],
    ],
    [
      'a web address broken at a line end joins without a blank; after a whole one the sentence goes on',
      [
        line('Get the template at https://www.', 700),
        line('acm.org/templates or from https://', 686),
        line('ctan.org. The site lists all of', 672),
        line('them.', 658, { end: 100 }),
      ],
      ['Get the template at https://www.acm.org/templates or from https://ctan.org. The site lists all of them.'],
    ],
    [
      'an indent from the column edge starts a paragraph, whatever the line before ends with',
      [line('‘what is the use of a book,’', 700), line('So she was considering', 686, { x: 67 })],
      ['‘what is the use of a book,’', 'So she was considering'],
    ],
    [
      'a short line ends a paragraph',
      [line('上一段的最后一行', 700, { end: 200 }), line('下一段', 686)],
      ['上一段的最后一行', '下一段'],
    ],
    [
      'a line ending in an opening quote is not short',
      [line('she said “', 700, { end: 200 }), line('go on', 686)],
      ['she said “ go on'],
    ],
    [
      'a short line inside a sentence goes on to the next line at its x',
      [line('the template is on the site', 700, { end: 300 }), line('https://www.acm.org/templates for all.', 686)],
      ['the template is on the site https://www.acm.org/templates for all.'],
    ],
    [
      'the wrapped lines of a list item, indented to its text, go on the item; a mark opens the next',
      [
        line('Frequently-used parameters include:', 700, { end: 250 }),
        line('• anonymous,review: Suitable for a “double-blind” conference', 686, { x: 66 }),
        line('submission. Anonymizes the work and includes line num-', 672, { x: 74 }),
        line('bers. Use it to print the submission’s unique', 658, { x: 74 }),
        line('ID on each page of the work.', 644, { x: 74, end: 250 }),
        line('• authorversion: Produces a version of the work suitable for', 630, { x: 66 }),
        line('posting by the author.', 616, { x: 74, end: 200 }),
        line('(a) screen: Produces colored hyperlinks.', 602, { x: 66 }),
        line('This document uses the following string as the first command', 588, { x: 60 }),
        line('in the source file:', 574, { end: 150 }),
      ],
      [
        'Frequently-used parameters include:',
        '• anonymous,review: Suitable for a “double-blind” conference submission. Anonymizes the work and ' +
          'includes line numbers. Use it to print the submission’s unique ID on each page of the work.',
        '• authorversion: Produces a version of the work suitable for posting by the author.',
        '(a) screen: Produces colored hyperlinks.',
        'This document uses the following string as the first command in the source file:',
      ],
    ],
    [
      'bold type inside a running sentence keeps the paragraph',
      [
        line('A description must be plain text less than', 700),
        line('2000 characters long. Figure descriptions should', 686, { bold: true }),
        line('not repeat the caption. For figures that con-', 672, { bold: true }),
        line('vey complex information, a short text is not enough.', 658, { end: 300 }),
      ],
      [
        'A description must be plain text less than 2000 characters long. Figure descriptions should not ' +
          'repeat the caption. For figures that convey complex information, a short text is not enough.',
      ],
    ],
    [
      'a gap wider than the usual spacing starts a paragraph',
      [line('甲', 700), line('乙', 686), line('丙', 672), line('丁', 640)],
      ['甲乙丙', '丁'],
    ],
    [
      'so does a change of size or weight',
      [line('正文', 700), line('1 INTRODUCTION', 686, { bold: true }), line('ACM’s template', 672)],
      ['正文', '1 INTRODUCTION', 'ACM’s template'],
    ],
    [
      'a sentence runs on over a page break and to the next column',
      [
        line('the end of the', 100),
        line('page goes on', 800, { page: 2 }),
        line('and on', 786, { page: 2, left: 320, x: 320, right: 560, end: 560 }),
      ],
      ['the end of the page goes on and on'],
    ],
    [
      'a sentence runs on past a footnote at the foot of the column, which follows its paragraph',
      [
        line('The photon part of the polariton trapped inside the sphere', 120),
        line('can escape through the potential caused', 106),
        line('5 Compared to the penetration depth.', 80, { height: 7, end: 200 }),
        line('by the mismatch on its surface.', 800, { left: 320, x: 320, right: 720, end: 500 }),
        line('A new paragraph starts in from the edge.', 786, { left: 320, x: 337, right: 720, end: 600 }),
      ],
      [
        'The photon part of the polariton trapped inside the sphere can escape through the potential caused by the mismatch on its surface.',
        '5 Compared to the penetration depth.',
        'A new paragraph starts in from the edge.',
      ],
    ],
    [
      'a numbered heading that wraps goes on to its further line, not to a heading or the text under it',
      [
        line('2. Evanescent vs. conventional quadrupole light-matter', 700, { bold: true }),
        line('coupling', 686, { bold: true, x: 62, end: 110 }),
        line('Assume that a single sphere is placed at a small', 666, { x: 60 }),
        line('distance from the crystal.', 652, { end: 300 }),
        line('3. A heading that runs to the edge of its column', 632, { bold: true }),
        line('3.1 Its first section', 618, { bold: true, end: 200 }),
      ],
      [
        '2. Evanescent vs. conventional quadrupole light-matter coupling',
        'Assume that a single sphere is placed at a small distance from the crystal.',
        '3. A heading that runs to the edge of its column',
        '3.1 Its first section',
      ],
    ],
    [
      // Column 50 to 450, its middle at 250.
      'a centred heading broken after a colon goes on to its further line, not the rows of a centred table',
      [
        line('of the work covered at length in the body.', 740, { end: 300 }),
        line('I. FIRST-LEVEL HEADING:', 700, { bold: true, x: 180, end: 320 }),
        line('THE LINE BREAK WAS FORCED', 686, { bold: true, x: 170, end: 330 }),
        line('This sample document demonstrates the use of', 666, { x: 60 }),
        line('the class.', 652, { end: 300 }),
        line('2 22 22.082 二号', 620, { bold: true, x: 200, end: 300 }),
        line('−2 18 18.067 小二号', 606, { bold: true, x: 195, end: 305 }),
        line('3 16 16.06 三号', 592, { bold: true, x: 200, end: 300 }),
        line('三 16 16.06 号', 578, { bold: true, x: 200, end: 300 }),
      ],
      [
        'of the work covered at length in the body.',
        'I. FIRST-LEVEL HEADING: THE LINE BREAK WAS FORCED',
        'This sample document demonstrates the use of the class.',
        '2 22 22.082 二号',
        '−2 18 18.067 小二号',
        '3 16 16.06 三号',
        '三 16 16.06 号',
      ],
    ],
    [
      // Set apart from the formula's line, the glyphs stand between the lines of text around it.
      'tall brackets between two lines of a sentence keep the paragraph whole',
      [
        line('The linewidth of the mixed state is expected to be in the', 724),
        line('first approximation the sum of the exciton and photon', 712),
        line('linewidth. At resonance, the linewidth of the two is simply', 700),
        line('( )', 695, { x: 110, end: 150 }),
        line('given by γ = γ1S + γm,l /2. Where γ1S and γm,l are the', 688),
        line('exciton and photon linewidths.', 676, { end: 300 }),
      ],
      [
        'The linewidth of the mixed state is expected to be in the first approximation the sum of the exciton ' +
          'and photon linewidth. At resonance, the linewidth of the two is simply ( ) given by γ = γ1S + γm,l /2. ' +
          'Where γ1S and γm,l are the exciton and photon linewidths.',
      ],
    ],
    [
      'a display formula’s loose glyphs and its number stand apart from the text above and below',
      [
        line('Therefore the polariton has the form (See Fig. 3):', 700, { end: 440 }),
        line('√', 686, { x: 200, end: 208 }),
        line('2ω = ω1l,k + ω1S ± ω1l,k − ω1S', 672, { x: 120, end: 300 }),
        line('(5)', 658, { x: 432 }),
        line('Here we introduced the initial state of the system, which', 644),
        line('transforms as an irreducible representation.', 630, { end: 300 }),
      ],
      [
        'Therefore the polariton has the form (See Fig. 3):',
        '√',
        '2ω = ω1l,k + ω1S ± ω1l,k − ω1S',
        '(5)',
        'Here we introduced the initial state of the system, which transforms as an irreducible representation.',
      ],
    ],
    [
      'an outline heading of two lines is one paragraph',
      [
        line('前文', 700),
        line('4 Concepts: a very long', 686, { heading: 1 }),
        line('title', 672, { heading: -1 }),
        line('后文', 658),
      ],
      ['前文', '4 Concepts: a very long title', '后文'],
    ],
    [
      'author–year entries set with a hanging indent: one paragraph each, the first line at the edge',
      [
        line('Lassen, S. R., & Sailor, W. (2006). The relationship of', 700),
        line('behavior support to academic achievement in an urban', 686, { x: 67 }),
        line('the Schools, 43(6), 701–712.', 672, { x: 67, end: 300 }),
        line('Shotton, M. A. (1989). Computer addiction? A study of', 658),
        line('Francis.', 644, { x: 67, end: 120 }),
        line('von Davier, M. (2011). Measuring growth.', 630, { end: 300 }),
      ],
      [
        'Lassen, S. R., & Sailor, W. (2006). The relationship of behavior support to academic achievement in an urban the Schools, 43(6), 701–712.',
        'Shotton, M. A. (1989). Computer addiction? A study of Francis.',
        'von Davier, M. (2011). Measuring growth.',
      ],
    ],
    [
      'labelled entries whose label hangs out: a full further line goes on, the next label starts one',
      [
        line('[4] JAFARKARIMI H. A naive recommendation model for large', 700),
        line('databases[J]. 2012, 2(3): 216-219.', 686, { x: 72 }),
        line('[5] SINGHAL A. Introducing the knowledge graph[J]. 2012,', 672),
        line('5: 1-16.', 658, { x: 72, end: 120 }),
        line('[6] 霍斯尼. 谷物科学与工艺学原理[M]. 北京: 中国食品出版社, 1989.', 644),
        line('[7] 王夫之. 宋论[M]. 金陵: 曾氏, 1865.', 630, { end: 300 }),
      ],
      [
        '[4] JAFARKARIMI H. A naive recommendation model for large databases[J]. 2012, 2(3): 216-219.',
        '[5] SINGHAL A. Introducing the knowledge graph[J]. 2012, 5: 1-16.',
        '[6] 霍斯尼. 谷物科学与工艺学原理[M]. 北京: 中国食品出版社, 1989.',
        '[7] 王夫之. 宋论[M]. 金陵: 曾氏, 1865.',
      ],
    ],
    [
      'an indented first line after a full last line still starts a paragraph',
      [
        line('the end of a paragraph whose last line runs full', 700),
        line('A new paragraph opens indented and', 686, { x: 67 }),
        line('goes on at the edge.', 672, { end: 300 }),
        line('“Oh!” said Alice.', 658, { x: 67, end: 200 }),
        line('“Indeed,” said the Hatter.', 644, { x: 67, end: 250 }),
      ],
      [
        'the end of a paragraph whose last line runs full',
        'A new paragraph opens indented and goes on at the edge.',
        '“Oh!” said Alice.',
        '“Indeed,” said the Hatter.',
      ],
    ],
  ])('%s', (_, lines, paragraphs) => {
    expect(texts(lines)).toEqual(paragraphs);
  });

  it('marks paragraphs set with a hanging indent', () => {
    const blocks = assembleParagraphs([
      line('Shotton, M. A. (1989). Computer addiction? A study of', 700),
      line('Francis.', 686, { x: 67, end: 120 }),
      line('A body paragraph at the edge.', 672, { end: 300 }),
    ]);
    expect(blocks.map((b) => b.hanging)).toEqual([true, false]);
  });
});
