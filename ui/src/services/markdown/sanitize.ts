import DOMPurify, { type Config } from 'dompurify';
import { urlSchemeOf } from '../documentPaths';
import { classifyLink } from '../linkTargets';
import { ASSET_URL_PREFIX } from '../native/assetUrl';
import { imageSource } from './localImages';

// The page can call the native core, so a document from elsewhere must not run
// code here: scripts, event handlers and javascript: URLs go (DOMPurify's
// defaults), and so do frames, forms and every form control except the
// task-list check box. Nor may it restyle the program: style sheets go,
// in HTML and in SVG alike (a style attribute reaches its own element only).
// Nor may it load anything by itself: the exported HTML and the printed PDF
// are opened from the disk, where any address reaches the user's local
// files. Images come only from `img` elements' src, which finds them as
// Markdown images are found; every other way a page fetches a file (srcset,
// poster, media sources, SVG images and references, URLs in styles) goes.
const CONFIG: Config = {
  // KaTeX's MathML carries the formula source in semantics/annotation.
  ADD_TAGS: ['semantics', 'annotation'],
  FORBID_TAGS: [
    'form', 'button', 'select', 'option', 'optgroup', 'datalist', 'textarea',
    'iframe', 'frame', 'frameset', 'object', 'embed', 'style', 'source', 'track',
  ],
  // Heading ids are made from their text ("Title" -> "title"), and DOMPurify's
  // clobbering guard would drop every id that names a document property.
  // Without `name`, no element can shadow a property of `document`.
  SANITIZE_DOM: false,
  FORBID_ATTR: ['name', 'srcset', 'poster', 'background', 'lowsrc', 'dynsrc'],
  // Ids get DOMPurify's prefix (DOCUMENT_ID_PREFIX below).
  SANITIZE_NAMED_PROPS: true,
};

/**
 * Every id a document makes starts with this prefix (DOMPurify's, given
 * with SANITIZE_NAMED_PROPS), so that no heading or raw HTML of a document
 * can take the id of one of the program's own elements ("# Portal root"
 * would otherwise become "portal-root"). Links keep their "#intro" as
 * written; `findDocumentAnchor` looks the prefixed id up.
 */
export const DOCUMENT_ID_PREFIX = 'user-content-';

/** The id an element of a document gets for the id it was written with; one already prefixed keeps it. */
function documentId(written: string): string {
  return written.startsWith(DOCUMENT_ID_PREFIX) ? written : DOCUMENT_ID_PREFIX + written;
}

// Attributes that name other elements of the document by their ids.
const ID_LIST_ATTRIBUTES = new Set([
  'for', 'headers', 'aria-activedescendant', 'aria-controls', 'aria-describedby', 'aria-details',
  'aria-errormessage', 'aria-flowto', 'aria-labelledby', 'aria-owns',
]);
const LOCAL_URL_REFERENCE = /url\(\s*(['"]?)#([^)'"\s]*)/g;

/** The value of an attribute that refers to ids of the document, with those ids prefixed as the ids themselves are. */
function withPrefixedReferences(element: Element, attribute: string, value: string): string {
  if (ID_LIST_ATTRIBUTES.has(attribute)) {
    return value.split(/\s+/).filter(Boolean).map(documentId).join(' ');
  }
  // Inside a drawing, href="#shape" and fill="url(#gradient)" point at the
  // drawing's own parts. Links ("a") keep their anchors as written.
  const svgReference = (attribute === 'href' || attribute === 'xlink:href') && element.localName !== 'a';
  if (svgReference && value.startsWith('#')) return `#${documentId(value.slice(1))}`;
  return value.replace(LOCAL_URL_REFERENCE, (_match, quote: string, id: string) => `url(${quote}#${documentId(id)}`);
}

// CSS functions that compute values and fetch nothing; KaTeX and aligned
// tables style their elements with plain values and these.
const VALUE_FUNCTIONS = new Set([
  'calc', 'min', 'max', 'clamp', 'var', 'rgb', 'rgba', 'hsl', 'hsla', 'hwb', 'lab', 'lch', 'oklab', 'oklch',
  'translate', 'translatex', 'translatey', 'rotate', 'scale', 'scalex', 'scaley', 'skew', 'skewx', 'skewy', 'matrix',
]);
const CSS_FUNCTION = /([\w-]+)\s*\(/g;
// A url() that points elsewhere than into the element's own drawing.
const OUTSIDE_URL = /url\s*\(\s*(?!['"]?\s*#)/i;

/**
 * Whether a style attribute fetches nothing: only plain values and the
 * functions above, no escapes (with which "u\72l(" spells url) and no
 * at-rules.
 */
function isInertStyle(style: string): boolean {
  if (/[\\@]/.test(style)) return false;
  for (const [, name] of style.matchAll(CSS_FUNCTION)) {
    if (!VALUE_FUNCTIONS.has(name.toLowerCase())) return false;
  }
  return true;
}

/** Whether keeping the attribute would let the element fetch something other than its own image. */
function fetchesSomething(element: Element, attribute: string, value: string): boolean {
  if (attribute === 'style') return !isInertStyle(value);
  // Only links and the drawing's references to its own parts (href="#shape") keep an address.
  if (attribute === 'href' || attribute === 'xlink:href') return element.localName !== 'a' && !value.startsWith('#');
  if (attribute === 'src') return element.nodeName !== 'IMG';
  // SVG's presentation attributes (fill, filter, mask, ...) are read as CSS.
  return value.includes('(') && (OUTSIDE_URL.test(value) || value.includes('\\'));
}

let purifier: ReturnType<typeof DOMPurify> | undefined;
// Marks of the element being sanitised that hold a tag, as written.
const untrimmed: [Element, string, string][] = [];
// The document whose HTML is being sanitised; sanitising is synchronous.
let sanitisedDocumentPath = '';

function createPurifier(): ReturnType<typeof DOMPurify> {
  const instance = DOMPurify(window);
  instance.addHook('uponSanitizeElement', (node, data) => {
    if (data.tagName === 'input' && (node as Element).getAttribute('type')?.toLowerCase() !== 'checkbox') {
      node.parentNode?.removeChild(node);
    }
  });
  instance.addHook('uponSanitizeAttribute', (node, data) => {
    const element = node as Element;
    const imageSrc = element.nodeName === 'IMG' && data.attrName === 'src';
    if (imageSrc && !urlSchemeOf(data.attrValue)) {
      // Images of raw HTML with a local path find their files as Markdown images do.
      // A kept attribute is kept as it stands: write the new address now.
      element.setAttribute('src', imageSource(data.attrValue, sanitisedDocumentPath));
      data.attrValue = element.getAttribute('src')!;
    }
    // Local images are served by the shell under its own scheme; only images may use it.
    const localImage = imageSrc && data.attrValue.startsWith(ASSET_URL_PREFIX);
    // A formula's source is inert text, and trimming it would change the Markdown it turns back into.
    const formulaSource = data.attrName === 'data-latex';
    if (data.attrName.startsWith('data-md')) {
      // The rich view's marks hold Markdown as written, blanks included, and are never read as
      // CSS or ids. One without a tag in it is inert text; one with a tag is checked as any
      // attribute is, and gets back the blanks at its ends that the check trims off.
      const written = element.getAttribute(data.attrName) ?? '';
      if (/[<>]/.test(written)) untrimmed.push([element, data.attrName, written]);
      else data.forceKeepAttr = true;
      return;
    }
    if (localImage || formulaSource) {
      data.forceKeepAttr = true;
    } else if (fetchesSomething(element, data.attrName, data.attrValue)) {
      data.keepAttr = false;
    } else {
      data.attrValue = withPrefixedReferences(element, data.attrName, data.attrValue);
    }
  });
  instance.addHook('afterSanitizeAttributes', (node) => {
    for (const [element, name, written] of untrimmed.splice(0)) {
      if (element.hasAttribute(name)) element.setAttribute(name, written);
    }
    if (node.localName !== 'a') return;
    // Web, mail and phone links go to the system's handler, which the shell
    // does for links that open a new window; no other link opens one.
    const href = node.getAttribute('href') ?? node.getAttribute('xlink:href') ?? '';
    if (classifyLink(href, '').kind === 'external') {
      node.setAttribute('target', '_blank');
      node.setAttribute('rel', 'noopener noreferrer');
    } else {
      node.removeAttribute('target');
    }
  });
  return instance;
}

/**
 * The one step between rendered Markdown and the page. With the document's
 * path, raw HTML images with relative paths are taken from its folder.
 */
export function sanitizeRenderedHtml(html: string, documentPath = ''): string {
  purifier ??= createPurifier();
  sanitisedDocumentPath = documentPath;
  try {
    return purifier.sanitize(html, CONFIG);
  } finally {
    sanitisedDocumentPath = '';
  }
}

export function setRenderedHtml(container: Element, html: string, documentPath = ''): void {
  container.innerHTML = sanitizeRenderedHtml(html, documentPath);
}

/** The element of a rendered document that "#fragment" points at, found inside `container`. */
export function findDocumentAnchor(container: Element, fragment: string): Element | null {
  if (!fragment) return null;
  const wanted = new Set([documentId(fragment)]);
  try {
    wanted.add(documentId(decodeURIComponent(fragment)));
  } catch {
    // Not a valid escape: only the fragment as written can match.
  }
  return [...container.querySelectorAll('[id]')].find((element) => wanted.has(element.id)) ?? null;
}
