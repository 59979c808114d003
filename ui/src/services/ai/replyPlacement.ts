// Where a reply goes in the document: in place of the selection, or on new
// lines below the line (or block) where the selection ends. The text rules
// work on the Markdown of the source view; the page rules on the rich
// view's editable element.
import type { TextRange } from '../../stores/editorStore';

/** The text with the range replaced by the reply, and the caret just after the reply. */
export function replaceRange(content: string, range: TextRange, reply: string): { text: string; caret: number } {
  return {
    text: content.slice(0, range.start) + reply + content.slice(range.end),
    caret: range.start + reply.length,
  };
}

/**
 * The text with the reply on lines of its own after the line holding
 * `end`: it goes at the first line feed at or after `end` (or the end of
 * the text), with a line feed on each side unless one is there already.
 */
export function insertBelow(content: string, end: number, reply: string): string {
  const lineEnd = content.indexOf('\n', end);
  const point = lineEnd === -1 ? content.length : lineEnd;
  const before = content.slice(0, point);
  const rest = content.slice(point);
  return `${before}${before.endsWith('\n') ? '' : '\n'}${reply}${rest.startsWith('\n') ? '' : '\n'}${rest}`;
}

/** The elements a reply is inserted after in the rich view. */
const BLOCK_TAGS = new Set(['P', 'DIV', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'LI', 'BLOCKQUOTE', 'PRE']);

/** The page's selection when it lies inside `root`, else null. */
export function selectionInside(root: HTMLElement, selection: Selection | null): Range | null {
  if (!selection || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  return root.contains(range.startContainer) && root.contains(range.endContainer) ? range : null;
}

function nodesOf(html: string, document: Document): DocumentFragment {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content;
}

/** A reply of one paragraph as its inline content, so that it joins the text around the selection; anything else whole. */
function inlineIfOneParagraph(nodes: DocumentFragment): DocumentFragment {
  const elements = [...nodes.childNodes].filter((node) => !(node instanceof Text && node.data.trim() === ''));
  if (elements.length !== 1 || !(elements[0] instanceof Element) || elements[0].tagName !== 'P') return nodes;
  const inline = nodes.ownerDocument.createDocumentFragment();
  inline.append(...elements[0].childNodes);
  return inline;
}

/** Elements of text that blocks cannot stand inside: a reply of blocks splits them. */
const TEXT_BLOCK_TAGS = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6']);

const holdsBlocks = (nodes: DocumentFragment) =>
  [...nodes.childNodes].some((node) => node instanceof Element && (BLOCK_TAGS.has(node.tagName) || ['UL', 'OL', 'TABLE', 'HR'].includes(node.tagName)));

/**
 * Puts blocks where a collapsed range stands: a paragraph or heading holding
 * it is cut in two there, the blocks between its halves (an empty half goes),
 * so that they become blocks of the document like typed ones, never blocks
 * inside a paragraph.
 */
function insertBlocks(range: Range, nodes: DocumentFragment): void {
  let holder: Node | null = range.startContainer;
  while (holder && !(holder instanceof Element && TEXT_BLOCK_TAGS.has(holder.tagName))) holder = holder.parentNode;
  if (!(holder instanceof Element) || !holder.parentNode) {
    range.insertNode(nodes);
    return;
  }
  const after = holder.ownerDocument.createRange();
  after.setStart(range.startContainer, range.startOffset);
  after.setEnd(holder, holder.childNodes.length);
  const tail = holder.cloneNode(false) as Element;
  tail.append(after.extractContents());
  const parent = holder.parentNode;
  const next = holder.nextSibling;
  if (tail.textContent!.trim() !== '') parent.insertBefore(tail, next);
  parent.insertBefore(nodes, tail.parentNode ? tail : next);
  if (holder.textContent!.trim() === '') holder.remove();
}

/** Puts the HTML in place of the range's contents, the caret after it. */
export function replaceRichRange(range: Range, html: string, selection: Selection): void {
  const document = range.startContainer.ownerDocument!;
  const nodes = inlineIfOneParagraph(nodesOf(html, document));
  const last = nodes.lastChild;
  range.deleteContents();
  if (holdsBlocks(nodes)) insertBlocks(range, nodes);
  else range.insertNode(nodes);
  if (last) {
    const caret = document.createRange();
    caret.setStartAfter(last);
    caret.collapse(true);
    selection.removeAllRanges();
    selection.addRange(caret);
  }
}

/**
 * Inserts the HTML after the block that holds the end of the range, after a
 * line break when that block has something after it; at the end of `root`,
 * after a line break, when no block holds it.
 */
export function insertAfterRichBlock(root: HTMLElement, range: Range, html: string): void {
  const document = root.ownerDocument;
  const nodes = nodesOf(html, document);
  let block: Node | null = range.endContainer;
  while (block && block !== root && !(block instanceof Element && BLOCK_TAGS.has(block.tagName))) block = block.parentNode;
  if (block && block !== root) {
    const parent = block.parentNode!;
    const next = block.nextSibling;
    if (next) parent.insertBefore(document.createElement('br'), next);
    parent.insertBefore(nodes, next);
  } else {
    root.append(document.createElement('br'), nodes);
  }
}
