import { describe, expect, it } from 'vitest';
import type { ParagraphOptions, StyleOptions } from '../fixtures/docxWriter';
import { readStyles } from './styles';
import { levelAfterChapter as level } from './testReading';
import { W_NS } from './wordml';

describe('heading levels from styles and outline levels', () => {
  it.each<[string, ParagraphOptions, number]>([
    ['任意文字', { style: 'Heading2' }, 2],
    ['任意文字', { style: 'heading 1' }, 1],
    ['任意文字', { style: '标题 3' }, 3],
    ['任意文字', { style: '3' }, 3],
    ['任意文字', { style: 'Heading4' }, 4],
    ['正文', { style: 'berschrift2', outline: 0 }, 1],
    ['正文', { outline: 2 }, 3],
    ['第三章 研究设计', { style: 'Normal' }, 1],
    ['第三章 研究设计', { style: 'Normal', outline: 9 }, 1],
    ['CHAPTER I. Looking-Glass house', {}, 1],
    ['Chapter 12', {}, 1],
    ['Chapters of history', {}, 0],
    ['正文', { style: 'Heading2', outline: 0 }, 2],
    ['正文', { style: '  ', outline: 1 }, 2],
  ])('%s with %o → %i', (text, options, expected) => {
    expect(level(text, options)).toBe(expected);
  });

  it.each<[string, string, StyleOptions[], number]>([
    ['a localised style id, found by its name', 'berschrift2', [{ id: 'berschrift2', name: 'heading 2' }], 2],
    ['a French one', 'Titre1', [{ id: 'Titre1', name: 'heading 1' }], 1],
    [
      'a custom style based on a heading',
      'Pealkiri11',
      [
        { id: 'Heading1', name: 'heading 1' },
        { id: 'Pealkiri11', name: 'Pealkiri 11', basedOn: 'Heading1' },
      ],
      1,
    ],
    ['the outline level set in the style', 'a5', [{ id: 'a5', name: '论文节标题', outline: 1 }], 2],
    [
      'a style’s own outline level over the one it is based on',
      'a7',
      [
        { id: 'a5', name: '章', outline: 0 },
        { id: 'a7', name: '节', basedOn: 'a5', outline: 1 },
      ],
      2,
    ],
    [
      'outline level 9 (body text) in a style based on a heading',
      'TOCHeading',
      [
        { id: 'Heading1', name: 'heading 1' },
        { id: 'TOCHeading', name: 'TOC Heading', basedOn: 'Heading1', outline: 9 },
      ],
      0,
    ],
    [
      'styles based on each other in a circle',
      'x',
      [
        { id: 'x', name: 'x', basedOn: 'y' },
        { id: 'y', name: 'y', basedOn: 'x' },
      ],
      0,
    ],
    ['a style missing from the table, read by its id', 'Heading2', [{ id: 'Other', name: 'Other' }], 2],
  ])('%s', (_, style, styles, expected) => {
    expect(level('任意文字', { style }, styles)).toBe(expected);
  });

  it('reads the paragraph styles among latent, table, character and empty ones, whatever the prefix', () => {
    const styles =
      `<?xml version="1.0"?><s:styles xmlns:s="${W_NS}">` +
      '<s:docDefaults><s:rPrDefault><s:rPr><s:sz s:val="24"/></s:rPr></s:rPrDefault></s:docDefaults>' +
      '<s:latentStyles s:count="1"><s:lsdException s:name="heading 1"/></s:latentStyles>' +
      '<s:style s:type="paragraph" s:styleId="Empty"/>' +
      '<s:style s:type="table" s:styleId="Grid"><s:name s:val="heading 1"/>' +
      '<s:tblStylePr s:type="firstRow"><s:pPr><s:outlineLvl s:val="0"/></s:pPr></s:tblStylePr></s:style>' +
      '<s:style s:type="character" s:styleId="H1Char"><s:name s:val="heading 1 Char"/></s:style>' +
      '<s:style s:type="numbering" s:styleId="NoList"/>' +
      `<s:style s:type='paragraph' s:styleId="Kapitel"><s:name s:val="heading 1"/></s:style>` +
      '<s:style s:type="paragraph" s:styleId="Abschnitt"><s:name s:val="Abschnitt"/><s:basedOn s:val="Kapitel"/>' +
      '<s:pPr><s:outlineLvl s:val="1"/></s:pPr><s:rPr><s:sz s:val="30"/></s:rPr></s:style>' +
      '</s:styles>';
    const table = readStyles(styles);
    expect(
      ['Empty', 'Grid', 'H1Char', 'Kapitel', 'Abschnitt'].map((id) => {
        const facts = table.lookup(id);
        return facts && [facts.level, facts.size];
      }),
    ).toEqual([[0, 24], undefined, undefined, [1, 24], [2, 30]]);
  });
});
