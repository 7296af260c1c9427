import { describe, expect, it } from 'vitest';
import { para, textBox } from '../fixtures/docxWriter';
import { readBody } from './body';
import { readStyles } from './styles';
import { walk } from './testReading';
import { W_NS } from './wordml';

describe('paragraph text', () => {
  it.each([
    ['runs join with nothing between', '<w:p><w:r><w:t>研究</w:t></w:r><w:r><w:t>设计</w:t></w:r></w:p>', ['研究设计']],
    [
      'a line break and a tab give a blank',
      '<w:p><w:r><w:t>User manual</w:t><w:br/><w:t>V3.5</w:t><w:tab/><w:t>尾</w:t></w:r></w:p>',
      ['User manual V3.5 尾'],
    ],
    [
      'tab stops in the paragraph properties are not tabs',
      '<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="420"/></w:tabs></w:pPr><w:r><w:t>正文</w:t></w:r></w:p>',
      ['正文'],
    ],
    [
      'ideographic spaces are trimmed, inner blanks collapse',
      '<w:p><w:r><w:t xml:space="preserve">\u3000\u3000正文 \u00a0\t 继续 </w:t></w:r></w:p>',
      ['正文 继续'],
    ],
    [
      'a text box: its text stays out of the anchor and follows it once, its VML copy skipped',
      `<w:p><w:r><w:t>图注</w:t>${textBox(para('框内第一段') + para('框内第二段'))}</w:r><w:r><w:t>之后</w:t></w:r></w:p>` +
        para('下一段'),
      ['图注之后', '框内第一段', '框内第二段', '下一段'],
    ],
    [
      'field codes and deleted text are not text',
      '<w:p><w:r><w:instrText>PAGEREF _Toc1</w:instrText><w:delText>旧</w:delText><w:t>新</w:t></w:r></w:p>',
      ['新'],
    ],
  ])('%s', (_, xml, texts) => {
    expect(
      walk(xml)
        .map((p) => p.text)
        .filter(Boolean),
    ).toEqual(texts);
  });
});

describe('the body walk', () => {
  it('finds styles by namespace whatever the prefix', () => {
    const xml =
      `<x:document xmlns:x="${W_NS}"><x:body><x:p><x:pPr><x:pStyle x:val="Heading1"/></x:pPr>` +
      '<x:r><x:t>Introduction</x:t></x:r></x:p></x:body></x:document>';
    const body = readBody(new DOMParser().parseFromString(xml, 'application/xml'), readStyles(undefined));
    expect(body.paragraphs[0].level).toBe(1);
  });
});
