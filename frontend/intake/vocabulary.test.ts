import { describe, expect, it } from 'vitest';
import { isPlaceholderTitle } from './vocabulary';

describe('isPlaceholderTitle', () => {
  it.each([
    ['', true],
    ['Title', true],
    ['[Document title]', true],
    ['Untitled-3', true],
    ['Document1', true],
    ['Contents', true],
    ['目录', true],
    ['Microsoft Word - draft.docx', true],
    ['thesis.tex', true],
    ['my_thesis', true],
    ['A Study of Reviews', false],
    ['Document Analysis of Peer Review', false],
    ['Contents of Early Chinese Journals', false],
    ['新媒体环境下的舆论引导研究', false],
  ])('%j: %s', (title, placeholder) => {
    expect(isPlaceholderTitle(title, 'My Thesis')).toBe(placeholder);
  });
});
