import { PIECE_GROUP_CLASS } from '../components/preview/previewPatcher';

/**
 * The HTML a preview shows, its holding elements left out: the pieces'
 * nodes in order. Anything standing outside a holding element fails.
 */
export function shownHtml(container: Element): string {
  return [...container.childNodes]
    .map((node) => {
      if (!(node instanceof HTMLDivElement) || !node.classList.contains(PIECE_GROUP_CLASS)) {
        throw new Error(`a node outside the holding elements: ${node.nodeName}`);
      }
      return node.innerHTML;
    })
    .join('');
}
