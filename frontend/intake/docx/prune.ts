/**
 * Cuts from a part, before it is parsed, the markup the reader never looks at. The parse costs by
 * the element, so what it is not given is time saved; what is cut is always markup, never text.
 */
import { W_NS, W_STRICT_NS } from './wordml';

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
