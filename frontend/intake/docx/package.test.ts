import { describe, expect, it } from 'vitest';
import { zipParts } from '../fixtures/docxWriter';
import { fileOf } from '../fixtures/nodeFiles';
import { zipBombDocx } from '../fixtures/zipBomb';
import { DOCUMENT_XML_TOO_LARGE, MAX_DOCUMENT_XML_BYTES, parseDocx } from './index';
import { failure } from './testReading';

describe('parseDocx refuses a package it cannot unpack', () => {
  it('no-document.docx → 文件无法解包：找不到 word/document.xml，可能不是有效的 docx', async () => {
    const bytes = await zipParts({ 'word/other.xml': '<a/>' });
    expect(await failure(parseDocx(fileOf('no-document.docx', bytes)))).toBe(
      '文件无法解包：找不到 word/document.xml，可能不是有效的 docx',
    );
  });

  it('passes the ZIP reader’s own message after the unpacking prefix', async () => {
    const message = await failure(parseDocx(fileOf('thesis.docx', 'plain text, not a package')));
    expect(message).toMatch(/^文件无法解包：\S/);
    expect(message).toContain('zip');
  });

  it('refuses a zip bomb once word/document.xml inflates past the ceiling', async () => {
    const bomb = zipBombDocx(MAX_DOCUMENT_XML_BYTES / 2 ** 20 + 8);
    expect(bomb.length).toBeLessThan(2 ** 20);
    expect(await failure(parseDocx(fileOf('bomb.docx', bomb)))).toBe(DOCUMENT_XML_TOO_LARGE);
  }, 60_000);
});
