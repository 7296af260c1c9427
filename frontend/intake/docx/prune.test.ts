import { describe, expect, it } from 'vitest';
import { withoutUnreadLeaves } from './prune';
import { STRICT_NS } from './testReading';
import { W_NS } from './wordml';

describe('unread empty elements are cut before the parse', () => {
  const root = (binding: string, inner: string) => `<?xml version="1.0"?><x:document ${binding}>${inner}</x:document>`;
  const w = `xmlns:x="${W_NS}"`;
  it.each([
    [
      'run and paragraph noise goes, what is read stays',
      w,
      '<x:pPr><x:spacing x:after="0"/><x:ind x:hanging="420"/><x:jc x:val="center"/></x:pPr>' +
        '<x:rPr><x:rFonts x:ascii="A"/><x:i/><x:b/><x:bCs/><x:u x:val="single"/><x:sz x:val="32"/><x:szCs x:val="32"/></x:rPr>',
      '<x:pPr><x:ind x:hanging="420"/><x:jc x:val="center"/></x:pPr><x:rPr><x:b/><x:sz x:val="32"/></x:rPr>',
    ],
    ['a ">" inside a quoted value', w, `<x:lang x:val="a>b"/><x:lang x:eastAsia='c>d' /><x:t>x</x:t>`, '<x:t>x</x:t>'],
    [
      'an element with content is kept',
      w,
      '<x:lang x:val="en"></x:lang><x:u></x:u>',
      '<x:lang x:val="en"></x:lang><x:u></x:u>',
    ],
    ['the default namespace', `xmlns="${W_NS}"`, '<lang val="en"/><b/>', '<b/>'],
    ['the strict namespace', `xmlns:x="${STRICT_NS}"`, '<x:proofErr/><x:t>y</x:t>', '<x:t>y</x:t>'],
    ['another prefix is left alone', `${w} xmlns:a="urn:a"`, '<a:lang/><x:lang/>', '<a:lang/>'],
    ['no WordprocessingML binding: nothing goes', 'xmlns:x="urn:other"', '<x:lang/>', '<x:lang/>'],
  ])('%s', (_, binding, inner, kept) => {
    expect(withoutUnreadLeaves(root(binding, inner))).toBe(root(binding, kept));
  });
});
