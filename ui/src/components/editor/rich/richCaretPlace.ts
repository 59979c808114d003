// Where the rich view's caret stands in the Markdown text: the line and
// column the status bar shows, counted in the text the document holds, not
// in the text the view shows (which lacks the markers, the blank lines and
// whatever renders to nothing).
import { nodesToMarkdown } from '../../../services/markdown/htmlToMarkdown';
import { type BlockDocument, isBlockGroup } from './blockDocument';

export interface CaretPlace {
  /** 1-based. */
  line: number;
  /** 1-based, in UTF-16 units of the line. */
  column: number;
}

/** Stands for the caret in a copy of its block; a character of the private use area, which the conversion writes as it is. */
const CARET = '\uE000';

/** The node holding `node` that is a block's own top-level node in `root`. */
function topLevelOf(root: HTMLElement, node: Node): Node | null {
  let current: Node | null = node;
  while (current && current.parentNode !== root && !isBlockGroup(root, current.parentNode)) current = current.parentNode;
  return current && current !== root ? current : null;
}

/** A copy of `top` with the caret character put at the point (`node`, `offset`) inside it. */
function copyWithCaret(top: Node, node: Node, offset: number): Node {
  const path: number[] = [];
  for (let current = node; current !== top; current = current.parentNode!) {
    path.unshift([...current.parentNode!.childNodes].indexOf(current as ChildNode));
  }
  const copy = top.cloneNode(true);
  const point = path.reduce<Node>((at, index) => at.childNodes[index], copy);
  if (point.nodeType === Node.TEXT_NODE) {
    const text = point as Text;
    text.data = text.data.slice(0, offset) + CARET + text.data.slice(offset);
  } else {
    point.insertBefore(point.ownerDocument!.createTextNode(CARET), point.childNodes[offset] ?? null);
  }
  return copy;
}

const lineBreaksIn = (text: string) => text.split('\n').length - 1;

/**
 * The place in the Markdown of the caret at (`node`, `offset`) inside the
 * view: the lines before its block as the document holds them, then line
 * and column inside the block as its Markdown is written from what the
 * block shows (the same as its source but for spellings the conversion
 * writes its own way). Null when the point is in no block of the view.
 */
export function markdownCaretPlace(blocks: BlockDocument, node: Node, offset: number): CaretPlace | null {
  const root = blocks.root;
  if (node === root || isBlockGroup(root, node) || !root.contains(node)) return null;
  const top = topLevelOf(root, node);
  if (!top) return null;
  const before = blocks.markdown(top);
  const nodes = blocks.blockNodes(top);
  const upToCaret = nodes.slice(0, nodes.indexOf(top));
  const markdown = nodesToMarkdown([...upToCaret, copyWithCaret(top, node, offset)]).replace(/^\n+/, '');
  const at = markdown.indexOf(CARET);
  const inBlock = at === -1 ? '' : markdown.slice(0, at);
  return {
    line: lineBreaksIn(before) + lineBreaksIn(inBlock) + 1,
    column: inBlock.length - (inBlock.lastIndexOf('\n') + 1) + 1,
  };
}

/**
 * The place of the view's caret (the moving end of its selection), or the
 * last one it had while the selection is elsewhere (in the find field).
 */
export function followCaretPlace(blocks: BlockDocument): () => CaretPlace | null {
  let last: CaretPlace | null = null;
  return () => {
    const selection = blocks.root.ownerDocument.getSelection();
    if (selection?.focusNode && blocks.root.contains(selection.focusNode)) {
      last = markdownCaretPlace(blocks, selection.focusNode, selection.focusOffset) ?? last;
    }
    return last;
  };
}
