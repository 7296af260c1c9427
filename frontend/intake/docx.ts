/**
 * Reader for Word documents (.docx, WordprocessingML in its transitional or strict namespace):
 * unpacks word/document.xml with the styles and core properties beside it, walks the paragraphs
 * in document order and builds the manuscript record. Loaded as a chunk of its own, with JSZip,
 * when the first .docx is opened.
 */
import JSZip from 'jszip';
import type { ManuscriptParagraph, ParsedManuscript } from './manuscriptRecord';
import { countReferences, readsAsCitation, referenceSpan, startsEntry, type ReferenceBlock } from './references';

/** Main namespace of transitional WordprocessingML, the form nearly every document is saved in. */
export const W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
/** The same vocabulary in the ISO 29500 strict form. */
export const W_STRICT_NS = 'http://purl.oclc.org/ooxml/wordprocessingml/main';
/** Markup compatibility: `mc:Fallback` repeats the content of its `mc:Choice` for older readers. */
const MC_NS = 'http://schemas.openxmlformats.org/markup-compatibility/2006';
const DC_NS = 'http://purl.org/dc/elements/1.1/';

const MAX_DOCX_BYTES = 50 * 1024 * 1024;

/**
 * Ceiling for the inflated size of word/document.xml. A long thesis or manual is a few MB of XML; a
 * part that inflates past this is damaged or built to exhaust memory (a zip bomb), and is refused
 * before it takes the page down.
 */
export const MAX_DOCUMENT_XML_BYTES = 64 * 1024 * 1024;
/** The styles and core properties are a few hundred KB at most; larger ones are left unread. */
const MAX_SIDE_PART_BYTES = 8 * 1024 * 1024;

export const DOCUMENT_XML_TOO_LARGE = `文档正文解压后超过 ${MAX_DOCUMENT_XML_BYTES / 1024 / 1024} MB，远超正常论文，文件可能已损坏或被异常构造，请用 Word 重新另存为 .docx 后再上传`;

const FRONT_MATTER = '前置';
const CHAPTER_NAME_LENGTH = 40;
const TITLE_LENGTH = 80;
/** Word's size when neither the run, its style nor the document defaults set one: 10 pt, in half-points. */
const DEFAULT_SIZE = 20;
/** The title stands on the first page: at most this many paragraphs are weighed for it. */
const TITLE_WINDOW = 60;
/** Paragraphs after the title's window whose type is taken for the body's. */
const BODY_SAMPLE = 200;

const STYLE_HEADING = /(?:heading|标题)\s*([1-9])/i;
const STYLE_DIGIT = /^[1-9]$/;
const CHAPTER_SHAPE = /^(?:第[一二三四五六七八九十百]+[章篇]|chapter\s+(?:\d+|[IVXLC]+)\b)/i;
const SECTION_NUMERAL = /^[一二三四五六七八九十]+、/;
const SECTION_NUMBER = /^\d+(\.\d+)*[\s、.]+\s*\S/;
const TWO_HANZI = /[一-龥]{2,}/;
/** Front and back matter: level-1 headings that name a chapter but do not count as one. */
const MATTER = /^(参考文献|references|致谢|附录|摘要|abstract|关键词|keywords|appendix|annex)/i;
/** A bold line in capitals standing for a heading, in documents that have no heading styles at all. */
const CAPITALS_HEADING = /^[^a-z]*[A-Z]{2}[^a-z]*$/;
const SENTENCE_END = /[.。!！?？;；:：,，]$/;
const NOT_A_TITLE = /^(摘要|abstract)/i;
/** Word's contents styles, "toc 1" to "toc 9": a contents line is never a heading. */
const TOC_STYLE = /^toc\s*[1-9]$/i;
/** A field that builds a table of contents: `TOC \o "1-3" \h`. */
const TOC_FIELD = /^\s*TOC\b/;
/** The heading over a table of contents, which belongs to it. */
const CONTENTS_HEADING = /^(?:目\s*录|contents|table of contents)$/i;
/** The label before a cover table's title cell: "题目", "论 文 题 目：", "Title". */
const TITLE_LABEL = /^(?:(?:论\s*文\s*)?题\s*目|t\s*i\s*t\s*l\s*e)\s*[:：]?$/i;
/** Metadata titles that name no document: empty, a placeholder, or a file name. */
const GENERIC_TITLE =
  /^(?:|title|untitled|document|contents|文档|标题|目录|无标题|microsoft word\b.*|.*\.(?:docx?|dotx?|pdf|rtf))$/i;
const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;
/** Chinese characters meet without a blank where a title's lines are joined. */
const CJK_END = /[\u4e00-\u9fa5]$/;
const CJK_START = /^[\u4e00-\u9fa5]/;

/** JSZip's streaming reader; present at run time and in its documentation, missing from its typings. */
interface StreamableEntry {
  internalStream(type: 'uint8array'): JSZip.JSZipStreamHelper<Uint8Array>;
}

export async function parseDocx(file: File): Promise<ParsedManuscript> {
  const started = performance.now();
  if (file.name.toLowerCase().endsWith('.doc')) {
    throw new Error('这是旧版 .doc 格式，请用 Word 另存为 .docx 后再上传');
  }
  if (file.size > MAX_DOCX_BYTES) throw new Error('文件超过 50 MB，请压缩图片后重试');

  const parts = await readParts(file);
  const tree = new DOMParser().parseFromString(withoutUnreadLeaves(parts.document), 'application/xml');
  if (tree.getElementsByTagName('parsererror').length > 0) {
    throw new Error('文档结构损坏，Word 也无法正常打开，请重新导出');
  }
  const body = readBody(tree, readStyles(parts.styles));
  if (body.paragraphs.length === 0) throw new Error('没有读到任何段落，请确认文档不是纯图片或扫描件');

  const { paragraphs, blocks } = buildParagraphs(body.paragraphs);
  const headings = body.paragraphs.filter((p) => p.level >= 1 && p.level <= 3);
  const references = countReferences(blocks);

  const warnings: string[] = [];
  if (headings.length === 0) warnings.push('未识别到章节标题（可能未使用标题样式），将按段落切分');
  if (!references.found) warnings.push('未找到「参考文献」段落，文献核验将跳过');
  if (body.figures === 0) warnings.push('未检测到图表（若为截图粘贴，规范检查可能不完整）');

  const title =
    findTitle(body.paragraphs, body.ns) ?? metadataTitle(await parts.core()) ?? file.name.replace(/\.docx$/i, '');
  return {
    fileName: file.name,
    title: title.slice(0, TITLE_LENGTH),
    words: body.paragraphs.reduce((sum, p) => sum + countWords(p.text), 0),
    chapterCount: headings.filter((p) => p.level === 1 && !MATTER.test(p.text) && !CONTENTS_HEADING.test(p.text))
      .length,
    sectionCount: headings.filter((p) => p.level === 2).length,
    refCount: references.count,
    paragraphs,
    warnings,
    parsedMs: Math.max(1, Math.round(performance.now() - started)),
  };
}

interface Parts {
  document: string;
  styles?: string;
  /** The core properties, unpacked when asked for: only a document without a title in its text needs them. */
  core(): Promise<string | undefined>;
}

/**
 * Unpacks word/document.xml as UTF-8 text, and the styles beside it when present. Every failure with
 * the document part is reported as "文件无法解包：" with its own message, except a part that inflates
 * past the ceiling, which gets a sentence of its own; the other parts are optional.
 */
async function readParts(file: File): Promise<Parts> {
  let zip: JSZip;
  let document: string | undefined;
  let styles: Promise<string | undefined>;
  const optional = async (name: string) => {
    const entry = zip.file(name);
    if (!entry) return undefined;
    return inflateBounded(entry as unknown as StreamableEntry, MAX_SIDE_PART_BYTES).catch(() => undefined);
  };
  try {
    zip = await JSZip.loadAsync(await file.arrayBuffer());
    const entry = zip.file('word/document.xml');
    if (!entry) throw new Error('找不到 word/document.xml，可能不是有效的 docx');
    // Both parts inflate side by side, chunk for chunk.
    styles = optional('word/styles.xml');
    document = await inflateBounded(entry as unknown as StreamableEntry, MAX_DOCUMENT_XML_BYTES);
  } catch (error) {
    throw new Error('文件无法解包：' + (error instanceof Error ? error.message : String(error)), { cause: error });
  }
  if (document === undefined) throw new Error(DOCUMENT_XML_TOO_LARGE);
  return { document, styles: await styles, core: () => optional('docProps/core.xml') };
}

/**
 * Inflates one entry chunk by chunk and decodes it as UTF-8 on the way; stops and resolves with
 * undefined as soon as more than `limit` bytes have come out, so a zip bomb never reaches memory whole.
 */
function inflateBounded(entry: StreamableEntry, limit: number): Promise<string | undefined> {
  return new Promise((resolve, reject) => {
    const decoder = new TextDecoder('utf-8');
    const parts: string[] = [];
    let inflated = 0;
    let done = false;
    const stream = entry.internalStream('uint8array');
    stream
      .on('data', (chunk) => {
        if (done) return;
        inflated += chunk.length;
        if (inflated > limit) {
          done = true;
          parts.length = 0;
          stream.pause();
          resolve(undefined);
          return;
        }
        parts.push(decoder.decode(chunk, { stream: true }));
      })
      .on('error', (error) => {
        if (done) return;
        done = true;
        reject(error);
      })
      .on('end', () => {
        if (done) return;
        done = true;
        parts.push(decoder.decode());
        resolve(parts.join(''));
      })
      .resume();
  });
}

/** What a paragraph style gives, with what it inherits through `basedOn` already folded in. */
interface StyleFacts {
  /** 1 to 9 from the style's name ("heading 2") or its outline level; 0 for body text. */
  level: number;
  /** The style is Word's Title style, or based on it. */
  title: boolean;
  /** One of the contents styles (not inherited: a style based on one is no contents line). */
  toc: boolean;
  /** Type size in half-points. */
  size: number;
  bold: boolean;
  centred: boolean;
}

interface StyleTable {
  lookup(id: string): StyleFacts | undefined;
  /** The document's default paragraph style with the document defaults under it. */
  base: StyleFacts;
}

interface RawStyle {
  name: string;
  basedOn: string;
  outline: number;
  size?: number;
  bold?: boolean;
  centred?: boolean;
}

/** The paragraph styles of word/styles.xml by id; an absent or broken part gives an empty table. */
export function readStyles(xml: string | undefined): StyleTable {
  const raw = new Map<string, RawStyle>();
  let defaults: Omit<RawStyle, 'name' | 'basedOn' | 'outline'> = {};
  let defaultId = '';
  const tree = xml
    ? new DOMParser().parseFromString(withoutUnreadLeaves(paragraphStylesOnly(xml)), 'application/xml')
    : undefined;
  const root = tree?.documentElement;
  if (root && root.getElementsByTagName('parsererror').length === 0) {
    const ns = wordNamespace(root);
    const run = (parent: Element | undefined) => {
      const rPr = child(parent, ns, 'rPr');
      const sz = Number.parseInt(value(child(rPr, ns, 'sz'), ns), 10);
      const b = child(rPr, ns, 'b');
      return { size: sz > 0 ? sz : undefined, bold: b ? isOn(b, ns) : undefined };
    };
    const docDefaults = child(root, ns, 'docDefaults');
    defaults = run(child(docDefaults, ns, 'rPrDefault'));
    for (const style of Array.from(root.getElementsByTagNameNS(ns, 'style'))) {
      if (attribute(style, ns, 'type') !== 'paragraph') continue;
      const id = attribute(style, ns, 'styleId');
      const pPr = child(style, ns, 'pPr');
      const outline = Number.parseInt(value(child(pPr, ns, 'outlineLvl'), ns), 10);
      const jc = value(child(pPr, ns, 'jc'), ns);
      raw.set(id, {
        name: value(child(style, ns, 'name'), ns),
        basedOn: value(child(style, ns, 'basedOn'), ns),
        outline: Number.isNaN(outline) ? -1 : outline,
        centred: jc ? jc === 'center' : undefined,
        ...run(style),
      });
      if (attribute(style, ns, 'default') === '1' || attribute(style, ns, 'default') === 'true') defaultId = id;
    }
  }

  const inherited: StyleFacts = {
    level: 0,
    title: false,
    toc: false,
    size: defaults.size ?? DEFAULT_SIZE,
    bold: defaults.bold ?? false,
    centred: false,
  };
  const resolved = new Map<string, StyleFacts | undefined>();
  const resolve = (id: string, seen: Set<string>): StyleFacts | undefined => {
    if (resolved.has(id)) return resolved.get(id);
    const style = raw.get(id);
    if (!style || seen.has(id)) return undefined;
    seen.add(id);
    const parent = (style.basedOn ? resolve(style.basedOn, seen) : undefined) ?? inherited;
    const named = STYLE_HEADING.exec(style.name);
    let level = parent.level;
    if (named) level = Number(named[1]);
    else if (style.outline >= 0 && style.outline < 9) level = style.outline + 1;
    else if (style.outline === 9) level = 0;
    const facts: StyleFacts = {
      level,
      title: style.name.toLowerCase() === 'title' || parent.title,
      toc: TOC_STYLE.test(style.name),
      size: style.size ?? parent.size,
      bold: style.bold ?? parent.bold,
      centred: style.centred ?? parent.centred,
    };
    resolved.set(id, facts);
    return facts;
  };
  return { lookup: (id) => resolve(id, new Set()), base: resolve(defaultId, new Set()) ?? inherited };
}

/**
 * The styles part cut to what `readStyles` reads, the document defaults and the paragraph styles,
 * under the part's own root element. The latent styles and the table, character and numbering
 * styles are most of a typical part; leaving them out of the parse makes it several times quicker.
 * A part whose root is not found is returned whole.
 */
export function paragraphStylesOnly(xml: string): string {
  const root = /<(?:([\w.-]+):)?styles\b[^>]*>/.exec(xml);
  if (!root || root[0].endsWith('/>')) return xml;
  const prefix = root[1] ? root[1] + ':' : '';
  const p = prefix.replace(/\./g, '\\.');
  const pieces = new RegExp(
    `<${p}docDefaults\\b[\\s\\S]*?</${p}docDefaults>|<${p}style\\b[^>]*?(?:/>|>[\\s\\S]*?</${p}style>)`,
    'g',
  );
  const paragraphStyle = new RegExp(`^<${p}style\\b[^>]*\\s${p}type=["']paragraph["']`);
  const defaults = `<${prefix}docDefaults`;
  let kept = root[0];
  for (const [piece] of xml.slice(root.index + root[0].length).matchAll(pieces)) {
    if (piece.startsWith(defaults) || paragraphStyle.test(piece)) kept += piece;
  }
  return `${kept}</${prefix}styles>`;
}

/**
 * Childless WordprocessingML elements the reader never looks at: fonts, languages, colours and
 * spacing of runs and paragraphs, proofing and bookmark marks, numbering, borders and table
 * geometry. They are a third to a half of the elements of a typical part.
 */
const UNREAD_LEAVES = [
  'autoSpaceDE',
  'autoSpaceDN',
  'bCs',
  'bookmarkEnd',
  'bookmarkStart',
  'bottom',
  'cnfStyle',
  'color',
  'contextualSpacing',
  'fldChar',
  'gridCol',
  'hideMark',
  'highlight',
  'i',
  'iCs',
  'ilvl',
  'keepLines',
  'keepNext',
  'kern',
  'lang',
  'lastRenderedPageBreak',
  'left',
  'noProof',
  'noWrap',
  'numId',
  'proofErr',
  'rFonts',
  'right',
  'rStyle',
  'shd',
  'spacing',
  'suppressAutoHyphens',
  'szCs',
  'tcW',
  'top',
  'trHeight',
  'u',
  'vAlign',
  'w',
  'webHidden',
  'widowControl',
];

/** The root element's start tag: the first tag that is no declaration, instruction or comment. */
const FIRST_TAG = /<(?![?!])(?:[^>"']|"[^"]*"|'[^']*')*>/;
/** `xmlns:w="…"` or `xmlns="…"`: the prefix (absent for the default namespace) and the URI. */
const NAMESPACE_BINDING = /\sxmlns(?::([\w.-]+))?\s*=\s*["']([^"']*)["']/g;

/**
 * A part with its unread childless elements (UNREAD_LEAVES) taken out before it is parsed: the
 * parse costs by the element, so this makes it a third quicker or more. Only empty elements
 * (`<w:lang …/>`) in the part's WordprocessingML prefix go; text never holds a raw "<", so what is
 * matched is always markup. A part whose root binds no prefix to WordprocessingML is returned whole.
 */
export function withoutUnreadLeaves(xml: string): string {
  const root = FIRST_TAG.exec(xml)?.[0] ?? '';
  let prefix: string | undefined;
  for (const [, name, uri] of root.matchAll(NAMESPACE_BINDING)) {
    if (uri === W_NS || uri === W_STRICT_NS) prefix = name ? name + ':' : '';
  }
  if (prefix === undefined) return xml;
  const leaves = new RegExp(
    `<${prefix.replace(/\./g, '\\.')}(?:${UNREAD_LEAVES.join('|')})(?=[\\s/>])(?:[^>"']|"[^"]*"|'[^']*')*/>`,
    'g',
  );
  return xml.replace(leaves, '');
}

/** One `w:p` as the reader found it. */
export interface DocxParagraph {
  element: Element;
  /** The paragraph's own text (a text box inside it is not), white space collapsed and trimmed. */
  text: string;
  /** 1 to 9, counted from the document's top level; 0 for body text. */
  level: number;
  /** The level comes from the shape of its text alone, not from a style or outline level. */
  shaped: boolean;
  /** The table row it stands in, if any, and the cell. */
  row: Element | null;
  cell: Element | null;
  /** It stands in a text box. */
  inBox: boolean;
  style: StyleFacts;
  /** It is a line of a table of contents. */
  toc: boolean;
  /** It was the document's only top-level heading, at its start, over lower ones: the title. */
  headingTitle: boolean;
  /** Its first line hangs out left of the rest. */
  hanging: boolean;
  /** Its own alignment, when it sets one. */
  centred?: boolean;
  /** How it looks, read when asked for (only the title and bold headings need it). */
  look?: Look;
}

interface Look {
  /** The largest type of its text, in half-points. */
  size: number;
  /** Every run of its text is bold. */
  bold: boolean;
  centred: boolean;
}

interface Body {
  /** The document's WordprocessingML namespace. */
  ns: string;
  paragraphs: DocxParagraph[];
  /** Pictures: `w:drawing` and `w:pict` elements. */
  figures: number;
}

/**
 * The paragraphs in document order. A text box's paragraphs follow the paragraph that anchors it,
 * once (the VML copy under `mc:Fallback` is skipped), and its text stays out of the anchor's.
 * The browser's own element lists do the searching, so that only the elements read get script
 * wrappers: that keeps the reader close to the cost of parsing.
 */
export function readBody(tree: Document, styles: StyleTable): Body {
  const root = tree.documentElement;
  const ns = wordNamespace(root);
  const paragraphs: DocxParagraph[] = [];
  if (root?.namespaceURI !== ns) return { ns, paragraphs, figures: 0 };
  const walked = paragraphsToWalk(root, ns);
  const texts = runTexts(root, ns, walked);
  const elements = root.getElementsByTagNameNS(ns, 'p');
  for (let k = 0; k < elements.length; k++) {
    const element = elements[k];
    let row: Element | null = null;
    let cell: Element | null = null;
    let inBox = false;
    let fallback = false;
    for (let up = element.parentElement; up && up !== root; up = up.parentElement) {
      const name = up.localName;
      if (name === 'tr') row ??= up;
      else if (name === 'tc') cell ??= up;
      else if (name === 'txbxContent') inBox = true;
      else if (name === 'Fallback' && up.namespaceURI === MC_NS) fallback = true;
    }
    if (fallback) continue;

    let styleId = '';
    let outline = -1;
    let centred: boolean | undefined;
    let hanging = false;
    const pPr = element.firstElementChild;
    if (pPr?.localName === 'pPr') {
      for (let c = pPr.firstElementChild; c; c = c.nextElementSibling) {
        switch (c.localName) {
          case 'pStyle':
            styleId = value(c, ns).trim();
            break;
          case 'outlineLvl': {
            const v = Number.parseInt(value(c, ns), 10);
            if (!Number.isNaN(v)) outline = v;
            break;
          }
          case 'jc':
            centred = value(c, ns) === 'center';
            break;
          case 'ind':
            hanging = Number.parseInt(attribute(c, ns, 'hanging'), 10) > 0;
        }
      }
    }
    const found = styleId ? styles.lookup(styleId) : undefined;
    const style = found ?? styles.base;
    const toc = found ? found.toc : TOC_STYLE.test(styleId);
    const text = collapse(walked.has(element) ? walkedText(element, ns) : (texts.get(element) ?? ''));
    let level = 0;
    let shaped = false;
    if (text && !row && !inBox && !toc) {
      level = styledLevel(styleId, style, outline);
      if (level === 0) {
        level = shapeLevel(text);
        shaped = level > 0;
      }
    }
    paragraphs.push({
      element,
      text,
      level,
      shaped,
      row,
      cell,
      inBox,
      style,
      toc,
      headingTitle: false,
      hanging,
      centred,
    });
  }
  keepReferenceEntries(paragraphs);
  findContentsTitle(paragraphs, ns);
  findTopLevel(paragraphs, ns);
  const figures = root.getElementsByTagNameNS(ns, 'drawing').length + root.getElementsByTagNameNS(ns, 'pict').length;
  return { ns, paragraphs, figures };
}

/**
 * The paragraphs that hold a line break, a tab or a text box, found in one pass over the document:
 * only these need their runs walked, the others are read from their `w:t` alone.
 */
function paragraphsToWalk(root: Element, ns: string): Set<Element> {
  const walked = new Set<Element>();
  for (const name of ['br', 'tab', 'txbxContent']) {
    const found = root.getElementsByTagNameNS(ns, name);
    for (let k = 0; k < found.length; k++) {
      const paragraph = enclosingParagraph(found[k], ns);
      if (paragraph) walked.add(paragraph);
    }
  }
  return walked;
}

/**
 * The joined `w:t` texts of every paragraph that needs no walk, from one pass over the document's
 * `w:t` elements: each belongs to the nearest paragraph around it.
 */
function runTexts(root: Element, ns: string, walked: Set<Element>): Map<Element, string> {
  const texts = new Map<Element, string>();
  const runs = root.getElementsByTagNameNS(ns, 't');
  for (let k = 0; k < runs.length; k++) {
    const paragraph = enclosingParagraph(runs[k], ns);
    if (!paragraph || walked.has(paragraph)) continue;
    texts.set(paragraph, (texts.get(paragraph) ?? '') + (runs[k].textContent ?? ''));
  }
  return texts;
}

/** A paragraph's own text, walked: a blank for each `w:br` and `w:tab`, text boxes and VML copies left out. */
function walkedText(paragraph: Element, ns: string): string {
  let text = '';
  const visit = (parent: Element) => {
    for (let node = parent.firstElementChild; node; node = node.nextElementSibling) {
      if (node.namespaceURI === MC_NS) {
        if (node.localName !== 'Fallback') visit(node);
      } else if (node.namespaceURI === ns) {
        switch (node.localName) {
          case 't':
            text += node.textContent ?? '';
            break;
          case 'br':
          case 'tab':
            text += ' ';
            break;
          case 'pPr':
          case 'rPr':
          case 'txbxContent':
            break;
          default:
            visit(node);
        }
      }
    }
  };
  visit(paragraph);
  return text;
}

const collapse = (text: string) => text.replace(/\s+/g, ' ').trim();

/** Reads a paragraph's type from its runs: the largest size and whether all of it is bold. */
function lookOf(paragraph: DocxParagraph, ns: string): Look {
  if (paragraph.look) return paragraph.look;
  const { style } = paragraph;
  let size = 0;
  let bold = true;
  const runs = paragraph.element.getElementsByTagNameNS(ns, 'r');
  for (let k = 0; k < runs.length; k++) {
    let runSize = style.size;
    let runBold = style.bold;
    let text = '';
    for (let c = runs[k].firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName === 'rPr') {
        for (let p = c.firstElementChild; p; p = p.nextElementSibling) {
          if (p.localName === 'sz') runSize = Number.parseInt(value(p, ns), 10) || runSize;
          else if (p.localName === 'b') runBold = isOn(p, ns);
        }
      } else if (c.localName === 't') text += c.textContent ?? '';
    }
    // Punctuation alone (a dash before a bold heading) does not set the paragraph's look.
    if (!LETTER_OR_DIGIT.test(text)) continue;
    size = Math.max(size, runSize);
    bold &&= runBold;
  }
  paragraph.look = {
    size: size || style.size,
    bold: size > 0 && bold,
    centred: paragraph.centred ?? style.centred,
  };
  return paragraph.look;
}

/** 1 to 9 from the paragraph's style or its outline level; 0 where neither sets one. */
function styledLevel(styleId: string, style: StyleFacts, outline: number): number {
  if (styleId) {
    if (style.level > 0) return style.level;
    const named = STYLE_HEADING.exec(styleId);
    if (named) return Number(named[1]);
    if (STYLE_DIGIT.test(styleId)) return Number(styleId);
  }
  if (outline >= 0 && outline < 9) return outline + 1;
  return 0;
}

/** A heading by the shape of its text: "第三章 …" is 1, "一、…" and "2.1 样本选择" 2, a citation none. */
function shapeLevel(text: string): number {
  if (CHAPTER_SHAPE.test(text)) return 1;
  if (text.length >= 40) return 0;
  if (SECTION_NUMERAL.test(text)) return 2;
  return SECTION_NUMBER.test(text) && TWO_HANZI.test(text) && !readsAsCitation(text) ? 2 : 0;
}

/** Inside the reference list, a paragraph taken for a heading by its number alone is an entry. */
function keepReferenceEntries(paragraphs: DocxParagraph[]) {
  if (!paragraphs.some((p) => p.shaped)) return;
  const span = referenceSpan(paragraphs.map((p) => ({ text: p.text, level: p.level, shaped: p.shaped, row: !!p.row })));
  if (!span) return;
  for (let k = span.heading + 1; k < span.end; k++) {
    const p = paragraphs[k];
    if (p.shaped && startsEntry(p.text)) {
      p.level = 0;
      p.shaped = false;
    }
  }
}

/**
 * A first heading followed by a table of contents before the next heading of its level is the
 * document's title set in a heading style, unless the contents list it (then it is a chapter) or
 * a paragraph in the Title style comes before it. The contents' own heading belongs to them.
 */
function findContentsTitle(paragraphs: DocxParagraph[], ns: string) {
  const first = paragraphs.findIndex((p) => p.level >= 1 && p.level <= 3);
  if (first < 0) return;
  const heading = paragraphs[first];
  if (MATTER.test(heading.text) || CONTENTS_HEADING.test(heading.text)) return;
  if (paragraphs.slice(0, first).some((p) => p.style.title && p.text)) return;
  const fields = contentsFields(heading.element.ownerDocument, ns);
  const lines: string[] = [];
  let contents = false;
  for (let k = first + 1; k < paragraphs.length; k++) {
    const p = paragraphs[k];
    if (p.level >= 1 && p.level <= heading.level && !CONTENTS_HEADING.test(p.text)) break;
    if (p.toc) lines.push(p.text);
    contents ||= p.toc || fields.has(p.element);
  }
  if (!contents || lines.some((line) => line.includes(heading.text))) return;
  heading.level = 0;
  heading.headingTitle = true;
}

/** The paragraphs that hold the start of a TOC field, as a field code or as a simple field. */
function contentsFields(tree: Document, ns: string): Set<Element> {
  const found = new Set<Element>();
  const add = (codes: HTMLCollectionOf<Element>, code: (e: Element) => string) => {
    for (let k = 0; k < codes.length; k++) {
      if (!TOC_FIELD.test(code(codes[k]))) continue;
      const paragraph = enclosingParagraph(codes[k], ns);
      if (paragraph) found.add(paragraph);
    }
  };
  add(tree.getElementsByTagNameNS(ns, 'instrText'), (e) => e.textContent ?? '');
  add(tree.getElementsByTagNameNS(ns, 'fldSimple'), (e) => attribute(e, ns, 'instr'));
  return found;
}

/** The nearest `w:p` around an element. */
function enclosingParagraph(element: Element, ns: string): Element | undefined {
  for (let up = element.parentElement; up; up = up.parentElement) {
    if (up.localName === 'p' && up.namespaceURI === ns) return up;
  }
  return undefined;
}

/**
 * Counts levels from the document's top: where no level-1 heading exists, the highest level used is
 * the top, except that a lone top heading opening the document over lower ones is its title. In a
 * document without any heading, bold lines in capitals standing alone are its chapters.
 */
function findTopLevel(paragraphs: DocxParagraph[], ns: string) {
  let headings = paragraphs.filter((p) => p.level >= 1 && p.level <= 3);
  if (headings.length === 0) {
    for (const p of paragraphs) {
      if (!p.row && !p.inBox && isCapitalsHeading(p.text) && lookOf(p, ns).bold) p.level = 1;
    }
    return;
  }
  let top = Math.min(...headings.map((p) => p.level));
  if (top === 1) return;
  const atTop = headings.filter((p) => p.level === top);
  if (atTop.length === 1 && headings[0] === atTop[0] && headings.some((p) => p.level > top)) {
    atTop[0].level = 0;
    atTop[0].headingTitle = true;
    headings = headings.slice(1);
    top = Math.min(...headings.map((p) => p.level));
  }
  for (const p of paragraphs) if (p.level > 0) p.level = Math.max(1, p.level - top + 1);
}

const isCapitalsHeading = (text: string) =>
  text.length <= 60 && CAPITALS_HEADING.test(text) && !SENTENCE_END.test(text);

/**
 * The Title style's paragraphs (consecutive ones joined), else the cell after a title label in a
 * cover table, else the title heading, else the most prominent paragraph before the first chapter
 * (largest type, then centred, then bold) where one stands out from the body text, else the most
 * prominent cover cell that does, else the first paragraph there of at least 6 characters.
 */
function findTitle(paragraphs: DocxParagraph[], ns: string): string | undefined {
  const shown = paragraphs.filter((p) => p.text && !p.row);
  const titled = shown.findIndex((p) => p.style.title);
  if (titled >= 0) {
    let title = shown[titled].text;
    for (let k = titled + 1; k < shown.length && shown[k].style.title && title.length < TITLE_LENGTH; k++) {
      title += ' ' + shown[k].text;
    }
    return title;
  }
  const firstChapter = shown.findIndex((p) => p.level === 1);
  const end = Math.min(firstChapter < 0 ? shown.length : firstChapter, TITLE_WINDOW);
  const cells = coverCells(paragraphs, end === shown.length ? undefined : shown[end]);
  const labelled = labelledTitle(cells);
  if (labelled) return labelled;
  const heading = shown.find((p) => p.headingTitle);
  if (heading) return heading.text;

  const before = shown.slice(0, end);
  const after = shown.slice(end, end + BODY_SAMPLE).filter((p) => p.level === 0);
  const body = bodyShape(after.length > 0 ? after : before, ns);
  const prominent = mostProminent(before, body, ns) ?? mostProminent(cells, body, ns);
  if (prominent) return prominent.text;
  // Where nothing stands out by its type, the first paragraph of some length on the page.
  return before.find((p) => !p.inBox && p.text.length >= 6 && !NOT_A_TITLE.test(p.text))?.text;
}

/** The paragraph that stands out most from the body by its type (size, then centred, then bold). */
function mostProminent(candidates: DocxParagraph[], body: number[], ns: string): DocxParagraph | undefined {
  const score = (p: DocxParagraph) => {
    const look = lookOf(p, ns);
    return [look.size, look.centred ? 1 : 0, look.bold ? 1 : 0];
  };
  let best: DocxParagraph | undefined;
  let bestScore = body;
  for (const p of candidates) {
    if (NOT_A_TITLE.test(p.text)) continue;
    const s = score(p);
    if (compare(s, bestScore) > 0) [best, bestScore] = [p, s];
  }
  return best;
}

/** The non-empty paragraphs of table cells that stand before `stop` (the first chapter), if any. */
function coverCells(paragraphs: DocxParagraph[], stop: DocxParagraph | undefined): DocxParagraph[] {
  const cells: DocxParagraph[] = [];
  for (const p of paragraphs) {
    if (p === stop) break;
    if (p.row && p.cell && p.text) cells.push(p);
  }
  return cells;
}

/**
 * The text of the cell after a title label in the same row ("题 目 ｜ 新媒体环境下的舆论引导研究"),
 * continued by the rows right under it whose text stands in the same column (" ｜ 引导研究").
 */
function labelledTitle(cells: DocxParagraph[]): string | undefined {
  for (let k = 0; k < cells.length; k++) {
    if (!TITLE_LABEL.test(cells[k].text)) continue;
    const start = cells.findIndex((p, j) => j > k && p.cell !== cells[k].cell);
    if (start < 0 || cells[start].row !== cells[k].row) continue;
    const column = columnOf(cells[start].cell!);
    let row = cells[start].row;
    let title = '';
    for (let j = start; j < cells.length && columnOf(cells[j].cell!) === column; j++) {
      if (cells[j].row !== row) {
        if (cells[j].row !== nextRow(row!)) break;
        row = cells[j].row;
      }
      const text = cells[j].text;
      title += (title === '' || (CJK_END.test(title) && CJK_START.test(text)) ? '' : ' ') + text;
    }
    return title;
  }
  return undefined;
}

/** Where a table cell stands in its row, from 0. */
function columnOf(cell: Element): number {
  let column = 0;
  for (let c = cell.previousElementSibling; c; c = c.previousElementSibling) if (c.localName === 'tc') column++;
  return column;
}

/** The table row right after `row`. */
function nextRow(row: Element): Element | null {
  let next = row.nextElementSibling;
  while (next && next.localName !== 'tr') next = next.nextElementSibling;
  return next;
}

/** The size that most of the text is set in, neither centred nor bold. */
function bodyShape(sample: DocxParagraph[], ns: string): number[] {
  const weight = new Map<number, number>();
  for (const p of sample) {
    const { size } = lookOf(p, ns);
    weight.set(size, (weight.get(size) ?? 0) + p.text.length);
  }
  let size = DEFAULT_SIZE;
  let most = -1;
  for (const [s, w] of weight) {
    if (w > most) [size, most] = [s, w];
  }
  return [size, 0, 0];
}

function compare(a: number[], b: number[]): number {
  for (let k = 0; k < a.length; k++) if (a[k] !== b[k]) return a[k] - b[k];
  return 0;
}

/** The core properties' title, unless it is a placeholder or a file name. */
function metadataTitle(xml: string | undefined): string | undefined {
  if (!xml) return undefined;
  const tree = new DOMParser().parseFromString(xml, 'application/xml');
  const title = (tree.getElementsByTagNameNS(DC_NS, 'title')[0]?.textContent ?? '').replace(/\s+/g, ' ').trim();
  return GENERIC_TITLE.test(title) ? undefined : title;
}

/** The document's WordprocessingML namespace: strict when its root says so, else transitional. */
function wordNamespace(root: Element | null): string {
  return root?.namespaceURI === W_STRICT_NS ? W_STRICT_NS : W_NS;
}

/** The first child `<ns:name>` of `parent`; Word writes properties first, so this is quick. */
function child(parent: Element | null | undefined, ns: string, name: string): Element | undefined {
  if (!parent) return undefined;
  for (let node = parent.firstElementChild; node; node = node.nextElementSibling) {
    if (node.localName === name && node.namespaceURI === ns) return node;
  }
  return undefined;
}

/** An attribute in the WordprocessingML namespace, or failing that the one written with the `w:` prefix. */
function attribute(element: Element | undefined, ns: string, name: string): string {
  if (!element) return '';
  return element.getAttributeNS(ns, name) ?? element.getAttribute('w:' + name) ?? '';
}

const value = (element: Element | undefined, ns: string) => attribute(element, ns, 'val');

/** A toggle property such as `w:b`: on unless its value says off. */
function isOn(element: Element, ns: string): boolean {
  const v = value(element, ns);
  return v !== 'false' && v !== '0' && v !== 'off';
}

/** Body paragraphs in order, each table row folded into one "[表] " paragraph; empty ones left out. */
function buildParagraphs(read: DocxParagraph[]): { paragraphs: ManuscriptParagraph[]; blocks: ReferenceBlock[] } {
  const out: ManuscriptParagraph[] = [];
  const blocks: ReferenceBlock[] = [];
  let chapter = FRONT_MATTER;
  let pending: { row: Element; cells: string[] } | null = null;
  const emit = (text: string, block: ReferenceBlock) => {
    out.push({ i: out.length, chapter, text });
    blocks.push(block);
  };
  const emitPendingRow = () => {
    if (pending && pending.cells.length > 0) {
      const text = '[表] ' + pending.cells.join(' ｜ ');
      emit(text, { text, level: 0, row: true });
    }
    pending = null;
  };

  for (const { text, level, row, hanging } of read) {
    if (row) {
      if (pending && pending.row !== row) emitPendingRow();
      pending ??= { row, cells: [] };
      if (text) pending.cells.push(text);
      continue;
    }
    emitPendingRow();
    if (!text) continue;
    if (level === 1) chapter = text.slice(0, CHAPTER_NAME_LENGTH);
    emit(text, { text, level: level <= 3 ? level : 0, hanging });
  }
  emitPendingRow();
  return { paragraphs: out, blocks };
}

/**
 * Chinese characters (U+4E00 to U+9FA5) plus English words: runs of ASCII letters, continued
 * across a single apostrophe or hyphen between letters ("don't", "peer-reviewed").
 */
function countWords(text: string): number {
  let count = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (isLetter(code)) {
      if (!inWord) count++;
      inWord = true;
    } else if (inWord && (code === 0x27 || code === 0x2d) && isLetter(text.charCodeAt(i + 1))) {
      // The word goes on after the apostrophe or hyphen.
    } else {
      inWord = false;
      if (code >= 0x4e00 && code <= 0x9fa5) count++;
    }
  }
  return count;
}

const isLetter = (code: number) => (code >= 0x41 && code <= 0x5a) || (code >= 0x61 && code <= 0x7a);
