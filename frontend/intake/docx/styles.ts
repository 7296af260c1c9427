/**
 * The paragraph styles of word/styles.xml, each with what it inherits folded in, and the heading
 * level a paragraph takes from its style or its outline level.
 */
import { paragraphStylesOnly, withoutUnreadLeaves } from './prune';
import { attribute, child, isOn, value, wordNamespace } from './wordml';

/** Word's size when neither the run, its style nor the document defaults set one: 10 pt, in half-points. */
export const DEFAULT_SIZE = 20;
/** A heading style's name or id, in English or Chinese, with its level: "heading 2", "标题 3", "Heading1". */
const STYLE_HEADING = /(?:heading|标题)\s*([1-9])/i;
/** Chinese templates name their heading styles by the level alone: "1", "2", "3". */
const STYLE_DIGIT = /^[1-9]$/;
/** Word's contents styles, "toc 1" to "toc 9": a contents line is never a heading. */
export const TOC_STYLE = /^toc\s*[1-9]$/i;
/** The outline level Word gives body text; 0 to 8 are the heading levels 1 to 9. */
const BODY_TEXT_OUTLINE = 9;

/** What a paragraph style gives, with what it inherits through `basedOn` already folded in. */
export interface StyleFacts {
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

export interface StyleTable {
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
    const level = named ? Number(named[1]) : (outlineLevel(style.outline) ?? parent.level);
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

/** 1 to 9 from the paragraph's style or its outline level; 0 where neither sets one. */
export function styledLevel(styleId: string, style: StyleFacts, outline: number): number {
  if (styleId) {
    if (style.level > 0) return style.level;
    const named = STYLE_HEADING.exec(styleId);
    if (named) return Number(named[1]);
    if (STYLE_DIGIT.test(styleId)) return Number(styleId);
  }
  return outlineLevel(outline) ?? 0;
}

/** The heading level an outline level sets: 1 to 9, 0 for body text, undefined where it sets none. */
function outlineLevel(outline: number): number | undefined {
  if (outline >= 0 && outline < BODY_TEXT_OUTLINE) return outline + 1;
  if (outline === BODY_TEXT_OUTLINE) return 0;
  return undefined;
}
