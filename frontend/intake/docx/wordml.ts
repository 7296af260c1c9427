/** The WordprocessingML vocabulary every step of the reader uses: its namespaces and element lookups. */

/** Main namespace of transitional WordprocessingML, the form nearly every document is saved in. */
export const W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
/** The same vocabulary in the ISO 29500 strict form. */
export const W_STRICT_NS = 'http://purl.oclc.org/ooxml/wordprocessingml/main';

/** The document's WordprocessingML namespace: strict when its root says so, else transitional. */
export function wordNamespace(root: Element | null): string {
  return root?.namespaceURI === W_STRICT_NS ? W_STRICT_NS : W_NS;
}

/** The first child `<ns:name>` of `parent`; Word writes properties first, so this is quick. */
export function child(parent: Element | null | undefined, ns: string, name: string): Element | undefined {
  if (!parent) return undefined;
  for (let node = parent.firstElementChild; node; node = node.nextElementSibling) {
    if (node.localName === name && node.namespaceURI === ns) return node;
  }
  return undefined;
}

/** An attribute in the WordprocessingML namespace, or failing that the one written with the `w:` prefix. */
export function attribute(element: Element | undefined, ns: string, name: string): string {
  if (!element) return '';
  return element.getAttributeNS(ns, name) ?? element.getAttribute('w:' + name) ?? '';
}

export const value = (element: Element | undefined, ns: string) => attribute(element, ns, 'val');

/** A toggle property such as `w:b`: on unless its value says off. */
export function isOn(element: Element, ns: string): boolean {
  const v = value(element, ns);
  return v !== 'false' && v !== '0' && v !== 'off';
}

/** The nearest `w:p` around an element. */
export function enclosingParagraph(element: Element, ns: string): Element | undefined {
  for (let up = element.parentElement; up; up = up.parentElement) {
    if (up.localName === 'p' && up.namespaceURI === ns) return up;
  }
  return undefined;
}
