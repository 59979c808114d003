import DOMPurify, { type Config } from 'dompurify';
import { ASSET_URL_PREFIX } from '../native/assetUrl';

// The page can call the native core, so a document from elsewhere must not run
// code here: scripts, event handlers and javascript: URLs go (DOMPurify's
// defaults), and so do frames, forms and every form control except the
// task-list check box.
const CONFIG: Config = {
  // KaTeX's MathML carries the formula source in semantics/annotation.
  ADD_TAGS: ['semantics', 'annotation'],
  FORBID_TAGS: ['form', 'button', 'select', 'option', 'optgroup', 'datalist', 'textarea', 'iframe', 'frame', 'frameset', 'object', 'embed'],
  // Heading ids are made from their text ("Title" -> "title"), and DOMPurify's
  // clobbering guard would drop every id that names a document property.
  // Without `name`, no element can shadow a property of `document`.
  SANITIZE_DOM: false,
  FORBID_ATTR: ['name'],
};

let purifier: ReturnType<typeof DOMPurify> | undefined;

function createPurifier(): ReturnType<typeof DOMPurify> {
  const instance = DOMPurify(window);
  instance.addHook('uponSanitizeElement', (node, data) => {
    if (data.tagName === 'input' && (node as Element).getAttribute('type')?.toLowerCase() !== 'checkbox') {
      node.parentNode?.removeChild(node);
    }
  });
  instance.addHook('uponSanitizeAttribute', (node, data) => {
    // Local images are served by the shell under its own scheme; only images may use it.
    const localImage =
      node.nodeName === 'IMG' && data.attrName === 'src' && data.attrValue.startsWith(ASSET_URL_PREFIX);
    // A formula's source is inert text, and trimming it would change the Markdown it turns back into.
    const formulaSource = data.attrName === 'data-latex';
    if (localImage || formulaSource) data.forceKeepAttr = true;
  });
  return instance;
}

/** The one step between rendered Markdown and the page. */
export function sanitizeRenderedHtml(html: string): string {
  purifier ??= createPurifier();
  return purifier.sanitize(html, CONFIG);
}

export function setRenderedHtml(container: Element, html: string): void {
  container.innerHTML = sanitizeRenderedHtml(html);
}
