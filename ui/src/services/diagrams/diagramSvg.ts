import DOMPurify, { type Config } from 'dompurify';
import { pageStyleNonce } from '../pageStyleNonce';

// A drawing comes from Mermaid, but what it draws comes from the document:
// it goes into the page only as inert SVG. No scripts or handlers, no
// address that fetches anything (only references to the drawing's own
// parts, "#id"), and a style sheet only of rules that reach inside the
// drawing itself.
const CONFIG: Config & { RETURN_DOM_FRAGMENT?: false; RETURN_DOM?: false } = {
  // Labels may be HTML inside foreignObject; the drawing's colours are in its own style element.
  USE_PROFILES: { svg: true, svgFilters: true, html: true },
  ADD_TAGS: ['style', 'foreignObject'],
  FORBID_TAGS: ['script', 'image', 'feImage', 'use', 'iframe', 'object', 'embed', 'form', 'input', 'button', 'textarea', 'select', 'a'],
  FORBID_ATTR: ['name'],
  // HTML labels stand inside foreignObject, where an HTML parser takes HTML too.
  HTML_INTEGRATION_POINTS: { foreignobject: true },
};

/** Functions of CSS that fetch what they name. */
const FETCHING_FUNCTION = /(?:url|image|image-set|-webkit-image-set|cross-fade|-webkit-cross-fade|element|src)\s*\(/gi;
const OWN_REFERENCE = /^url\s*\(\s*['"]?\s*#/i;

/** Whether a style or presentation value fetches nothing: no escapes, no at-rules, addresses only of the drawing's own parts. */
export function isInertValue(value: string): boolean {
  if (/[\\@]/.test(value)) return false;
  for (const match of value.matchAll(FETCHING_FUNCTION)) {
    if (!OWN_REFERENCE.test(value.slice(match.index))) return false;
  }
  return true;
}

/** Whether every selector of a rule starts at the drawing's own element. */
function isScoped(selectorText: string, id: string): boolean {
  const own = `#${id}`;
  return selectorText.split(',').every((selector) => {
    const trimmed = selector.trim();
    return trimmed.startsWith(own) && !/^[\w-]/.test(trimmed.slice(own.length));
  });
}

/**
 * The rules of a drawing's style sheet that style only the drawing and
 * fetch nothing, as the page's own parser reads them (so no trick of the
 * text can make a rule mean something else once it is in the page).
 */
export function scopedRules(css: string, id: string): string {
  // An import would be fetched as soon as the sheet is read, and escapes can spell one.
  if (/[\\]|@import/i.test(css)) return '';
  // Read by the page's parser in a sheet that applies to no medium, then taken out again.
  const style = document.createElement('style');
  style.nonce = pageStyleNonce();
  style.media = 'not all';
  style.textContent = css;
  document.head.append(style);
  const rules = [...(style.sheet?.cssRules ?? [])];
  style.remove();
  const kept: string[] = [];
  for (const rule of rules) {
    if (rule.type === CSSRule.STYLE_RULE) {
      const styleRule = rule as CSSStyleRule;
      if (isScoped(styleRule.selectorText, id) && isInertValue(styleRule.style.cssText)) kept.push(styleRule.cssText);
    } else if (rule.type === CSSRule.KEYFRAMES_RULE) {
      // Animations of the drawing's lines; a name is all they share with the page.
      const frames = [...(rule as CSSKeyframesRule).cssRules] as CSSKeyframeRule[];
      if (frames.every((frame) => isInertValue(frame.style.cssText))) kept.push(rule.cssText);
    }
  }
  return kept.join('\n');
}

let purifier: ReturnType<typeof DOMPurify> | undefined;

function createPurifier(): ReturnType<typeof DOMPurify> {
  const instance = DOMPurify(window);
  instance.addHook('uponSanitizeAttribute', (_node, data) => {
    const name = data.attrName;
    if (name === 'href' || name === 'xlink:href') {
      if (!data.attrValue.trim().startsWith('#')) data.keepAttr = false;
    } else if (name === 'style' || data.attrValue.includes('(') || data.attrValue.includes('\\')) {
      if (!isInertValue(data.attrValue)) data.keepAttr = false;
    }
  });
  return instance;
}

/** Mermaid's SVG for the diagram drawn as `id`, made inert for the page and for exports. */
export function sanitizeDiagramSvg(svg: string, id: string): string {
  purifier ??= createPurifier();
  const clean = purifier.sanitize(svg, { ...CONFIG, RETURN_DOM: true }) as unknown as HTMLElement;
  for (const style of clean.querySelectorAll('style')) style.textContent = scopedRules(style.textContent ?? '', id);
  return clean.innerHTML;
}
