import type { RenderPatch } from '../../services/markdown/blockRendering';
import { sanitizeRenderedHtml } from '../../services/markdown/sanitize';
import { addLanguageLabels } from '../languageLabels';

/**
 * Keeps a container showing rendered pieces of HTML: a patch replaces the
 * nodes of the changed pieces only, the rest of the page stays as it is
 * (with its scroll position, images and selection).
 */
export function createPreviewPatcher(container: HTMLElement) {
  let pieces: Node[][] = [];

  /** The nodes a piece of HTML becomes in the container, sanitised as everything rendered is. */
  function nodesOf(html: string, documentPath: string): Node[] {
    const holder = container.ownerDocument.createElement(container.tagName);
    holder.innerHTML = sanitizeRenderedHtml(html, documentPath);
    addLanguageLabels(holder);
    return [...holder.childNodes];
  }

  return {
    /** Puts in the changed pieces of a document at `documentPath`. */
    apply(patch: RenderPatch, documentPath: string): void {
      const { start, removed } = patch.replacesAll ? { start: 0, removed: pieces.length } : patch;
      const inserted = patch.inserted.map((html) => nodesOf(html, documentPath));
      const following = pieces.slice(start + removed).find((nodes) => nodes.length > 0)?.[0] ?? null;
      pieces.slice(start, start + removed).forEach((nodes) => nodes.forEach((node) => node.parentNode?.removeChild(node)));
      const fragment = container.ownerDocument.createDocumentFragment();
      inserted.forEach((nodes) => fragment.append(...nodes));
      container.insertBefore(fragment, following);
      pieces.splice(start, removed, ...inserted);
    },
  };
}
