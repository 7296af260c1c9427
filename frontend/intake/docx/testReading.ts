/** Helpers the .docx reader's tests share: reading a built package, a refusal's message, the body walk. */
import {
  documentXml,
  docxBytes,
  para,
  stylesXml,
  type ParagraphOptions,
  type StyleOptions,
} from '../fixtures/docxWriter';
import { fileOf } from '../fixtures/nodeFiles';
import { readBody } from './body';
import { parseDocx } from './index';
import { readStyles } from './styles';

export const STRICT_NS = 'http://purl.oclc.org/ooxml/wordprocessingml/main';

export const read = async (body: string, name = 'thesis.docx', parts: { styles?: string; core?: string } = {}) =>
  parseDocx(fileOf(name, await docxBytes(body, parts)));
export const failure = (promise: Promise<unknown>) =>
  promise.then(
    () => 'resolved',
    (error: Error) => error.message,
  );

/** Text and level of every `w:p` of a document built from the given body and styles. */
export const walk = (body: string, styles?: string) =>
  readBody(new DOMParser().parseFromString(documentXml(body), 'application/xml'), readStyles(styles)).paragraphs.map(
    (p) => ({ text: p.text, level: p.level }),
  );

/** The level of one paragraph standing after a level-1 heading, so that levels count from 1. */
export const levelAfterChapter = (text: string, options: ParagraphOptions = {}, styles?: StyleOptions[]) =>
  walk(para('第一章 绪论') + para(text, options), styles && stylesXml(styles))[1].level;
