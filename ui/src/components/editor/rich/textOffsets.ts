// Offsets into the rich view's text: the length of the text of all text
// nodes before a point, in document order. They count what is shown, not
// the Markdown behind it.
import type { TextRange } from '../../../stores/editorStore';

function textNodes(root: Node): Text[] {
  const walker = root.ownerDocument!.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const nodes: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node as Text);
  return nodes;
}

/** The length of the text of `root` before a boundary point inside it. */
function offsetOf(root: Node, node: Node, offset: number): number {
  const range = root.ownerDocument!.createRange();
  range.setStart(root, 0);
  range.setEnd(node, offset);
  return range.toString().length;
}

/** The selection's start and end over the text of `root` (an end not found takes the start). */
export function selectionOffsets(root: Node, selection: Selection): TextRange | null {
  if (selection.rangeCount === 0 || !root.contains(selection.anchorNode)) return null;
  const range = selection.getRangeAt(0);
  const start = offsetOf(root, range.startContainer, range.startOffset);
  const end = root.contains(range.endContainer) ? offsetOf(root, range.endContainer, range.endOffset) : start;
  return { start, end };
}

/** The point `offset` characters into the text of `root`. */
function pointAt(root: Node, offset: number): { node: Node; offset: number } {
  let left = offset;
  const nodes = textNodes(root);
  for (const text of nodes) {
    if (left <= text.length) return { node: text, offset: left };
    left -= text.length;
  }
  const last = nodes.at(-1);
  return last ? { node: last, offset: last.length } : { node: root, offset: root.childNodes.length };
}

/** A range over the text of `root` from `start` to `end`. */
export function rangeAt(root: Node, { start, end }: TextRange): Range {
  const range = root.ownerDocument!.createRange();
  const from = pointAt(root, start);
  const to = pointAt(root, end);
  range.setStart(from.node, from.offset);
  range.setEnd(to.node, to.offset);
  return range;
}

/** Selects the text of `root` from `start` to `end`. */
export function selectOffsets(root: Node, range: TextRange): void {
  const selection = root.ownerDocument!.getSelection();
  selection?.removeAllRanges();
  selection?.addRange(rangeAt(root, range));
}
