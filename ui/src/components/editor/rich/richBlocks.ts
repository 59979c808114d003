// Structural edits of the rich view's page at the caret: splitting and
// joining blocks, moving list items in and out, leaving lists and quotes.
// They change the page only; the block document turns what changed into
// Markdown.
import { isBlockGroup } from './blockDocument';

/** Elements that stand on their own lines: nothing inline. */
const BLOCK_TAGS = new Set([
  'P', 'DIV', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE', 'PRE', 'UL', 'OL', 'LI', 'TABLE', 'HR', 'SECTION',
  'DETAILS', 'FIGURE', 'DL', 'ADDRESS', 'ARTICLE', 'ASIDE', 'CENTER', 'FOOTER', 'HEADER', 'NAV', 'MAIN', 'FORM',
]);
/** What a join neither enters nor passes: the caret stays where it is. */
const ATOM_TAGS = new Set(['TABLE', 'HR']);
const HEADING = /^H[1-6]$/;

export interface Point {
  node: Node;
  offset: number;
}

const isElement = (node: Node | null): node is HTMLElement => node?.nodeType === Node.ELEMENT_NODE;
const isBlockElement = (node: Node | null): node is HTMLElement => isElement(node) && BLOCK_TAGS.has(node.tagName);
const isBlank = (node: Node) => node.nodeType === Node.TEXT_NODE && /^[ \t\r\n]*$/.test(node.textContent ?? '');
const isCheckbox = (node: Node | null): node is HTMLInputElement =>
  isElement(node) && node.tagName === 'INPUT' && (node as HTMLInputElement).type === 'checkbox';
export const isHeading = (element: Element) => HEADING.test(element.tagName);
const isFixed = (element: Element) => element.getAttribute('contenteditable') === 'false';

/** The first child that is more than blanks. */
const firstMeaningful = (element: Element) => [...element.childNodes].find((node) => !isBlank(node)) ?? null;

/**
 * A block whose own children are its text: a paragraph, a heading, a code
 * block, a list item written without paragraphs, a quote or division
 * holding only inline content.
 */
export function isTextBlock(root: Node, element: Element): boolean {
  if (isBlockGroup(root, element) || isFixed(element)) return false;
  switch (element.tagName) {
    case 'P':
    case 'PRE':
      return true;
    case 'LI':
      return !isBlockElement(firstMeaningful(element));
    case 'DIV':
    case 'BLOCKQUOTE':
      return ![...element.children].some((child) => BLOCK_TAGS.has(child.tagName));
    default:
      return isHeading(element);
  }
}

/** The text block holding `node`, or null in a table cell, in a part that is not edited, or outside any. */
export function textBlockOf(root: HTMLElement, node: Node | null): HTMLElement | null {
  for (let current = node; current && current !== root; current = current.parentNode) {
    if (!isElement(current)) continue;
    if (current.tagName === 'TD' || current.tagName === 'TH' || isFixed(current)) return null;
    if (isTextBlock(root, current)) return current;
  }
  return null;
}

/** The list item `block` stands for: itself, or the item whose first block it is. */
export function listItemOf(root: HTMLElement, block: HTMLElement): HTMLElement | null {
  if (block.tagName === 'LI') return block;
  const item = block.parentElement;
  return item && item !== root && item.tagName === 'LI' && firstMeaningful(item) === block ? item : null;
}

/** The element that holds the block's text: a code block's `code`. */
const textHolder = (block: HTMLElement): HTMLElement => (block.tagName === 'PRE' ? (block.querySelector('code') ?? block) : block);

/** The first child of a list item that is a block (its nested list), where its own text ends. */
const firstBlockChild = (block: HTMLElement) => [...block.childNodes].find(isBlockElement) ?? null;

/** Where the block's own text starts and ends; a code block's last line break and a list item's nested lists are not in it. */
export function contentRange(block: HTMLElement): Range {
  const holder = textHolder(block);
  const range = block.ownerDocument.createRange();
  range.selectNodeContents(holder);
  const nested = block.tagName === 'LI' ? firstBlockChild(block) : null;
  if (nested) range.setEndBefore(nested);
  if (block.tagName === 'PRE') {
    const last = lastTextNode(holder);
    if (last && last.data.endsWith('\n')) range.setEnd(last, last.length - 1);
  }
  return range;
}

function lastTextNode(element: Node): Text | null {
  const walker = element.ownerDocument!.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  let last: Text | null = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) last = node as Text;
  return last;
}

/** Whether a piece of a block shows nothing: no text but blanks, no picture, no line break. */
function showsNothing(part: DocumentFragment | Element, ignoreOneTrailingBreak = false): boolean {
  if (ignoreOneTrailingBreak) dropTrailingBreak(part);
  part.querySelectorAll('input[type="checkbox"], a.header-anchor').forEach((node) => node.remove());
  return /^[ \t\r\n]*$/.test(part.textContent ?? '') && !part.querySelector('img, br, hr, table, input, span[data-latex], sup');
}

/** Removes a line break that ends the piece: it only lets an empty last line be seen. */
function dropTrailingBreak(part: ParentNode): void {
  let last = part.lastChild;
  while (last && isBlank(last) && last.textContent === '') last = last.previousSibling;
  while (isElement(last) && !BLOCK_TAGS.has(last.tagName) && last.tagName !== 'BR' && last.lastChild) last = last.lastChild;
  if (isElement(last) && last.tagName === 'BR') last.remove();
}

function rangeBetween(start: Point, endRange: Range, atEnd: boolean): Range {
  const range = start.node.ownerDocument!.createRange();
  if (atEnd) {
    range.setStart(start.node, start.offset);
    range.setEnd(endRange.endContainer, endRange.endOffset);
  } else {
    range.setStart(endRange.startContainer, endRange.startOffset);
    range.setEnd(start.node, start.offset);
  }
  return range;
}

/** Whether nothing but a check box, the heading's anchor or blanks stands before `point` in the block's text. */
export function isAtStart(block: HTMLElement, point: Point): boolean {
  return showsNothing(rangeBetween(point, contentRange(block), false).cloneContents());
}

/** Whether nothing but blanks or a last line break stands after `point` in the block's text. */
export function isAtEnd(block: HTMLElement, point: Point): boolean {
  return showsNothing(rangeBetween(point, contentRange(block), true).cloneContents(), true);
}

/** Whether the block's own text is empty (a check box, or a line break that only keeps the line open, counts as empty). */
export function isEmptyBlock(block: HTMLElement): boolean {
  return showsNothing(contentRange(block).cloneContents(), true);
}

/** Where a block keeps its first line: a list item written with paragraphs keeps it in the first one. */
export function lineHolder(block: HTMLElement): HTMLElement {
  const first = block.tagName === 'LI' ? firstMeaningful(block) : null;
  return isElement(first) && first.tagName === 'P' ? first : block;
}

/** Puts a line break into a block that shows nothing, so that it keeps a line the caret can stand on. */
function keepALine(block: HTMLElement): void {
  const holder = lineHolder(block);
  if (!showsNothing(contentRange(holder).cloneContents())) return;
  const range = contentRange(holder);
  range.collapse(false);
  range.insertNode(block.ownerDocument.createElement('br'));
}

/** Removes inline elements the split left without anything in them. */
function dropEmptyInline(part: ParentNode): void {
  for (const element of [...part.querySelectorAll('*')].reverse()) {
    if (BLOCK_TAGS.has(element.tagName) || ['BR', 'IMG', 'INPUT', 'HR'].includes(element.tagName)) continue;
    if (element.childNodes.length === 0) element.remove();
  }
}

const newCheckbox = (page: Document) => {
  const box = page.createElement('input');
  box.type = 'checkbox';
  box.disabled = true;
  box.className = 'task-list-item-checkbox';
  return box;
};

const isTaskItem = (block: HTMLElement) =>
  block.tagName === 'LI' && [...lineHolder(block).childNodes].some((node) => isCheckbox(node));

/** An empty block of `block`'s kind (a paragraph for a heading); a task item's gets an open check box. */
function emptyLike(block: HTMLElement, content?: DocumentFragment): HTMLElement {
  const page = block.ownerDocument;
  const made = page.createElement(isHeading(block) ? 'p' : block.tagName.toLowerCase());
  if (block.tagName === 'LI' && block.className) made.className = block.className;
  if (content) made.append(content);
  else if (lineHolder(block) !== block) made.append(page.createElement('p'));
  // A blank the web view keeps when text is typed after it.
  if (isTaskItem(block)) lineHolder(made).prepend(newCheckbox(page), '\u00a0');
  keepALine(made);
  return made;
}

/** The point where a caret stands at the start of the block's text: after a task item's check box and its blank. */
export function startOf(block: HTMLElement): Point {
  const holder = lineHolder(block);
  const range = contentRange(holder);
  const box = [...textHolder(holder).childNodes].find((node) => !isBlank(node)) ?? null;
  if (isCheckbox(box)) {
    const after = box.nextSibling;
    if (after?.nodeType === Node.TEXT_NODE) return { node: after, offset: /^[ \u00a0]/.test(after.textContent!) ? 1 : 0 };
    return { node: box.parentNode!, offset: [...box.parentNode!.childNodes].indexOf(box) + 1 };
  }
  return { node: range.startContainer, offset: range.startOffset };
}

/**
 * Enter at `point` in a block or a list item: the text after it (with a
 * list item's nested lists) moves into a new block of the same kind after
 * it (a paragraph after a heading; a task item starts open), where the caret
 * goes. At the start of a block that holds text, an empty one comes before
 * it instead and the caret stays.
 */
export function splitAt(block: HTMLElement, point: Point): Point {
  const holder = lineHolder(block);
  if (holder.contains(point.node) && isAtStart(holder, point) && !isEmptyBlock(holder)) {
    block.before(emptyLike(block));
    return point;
  }
  const range = block.ownerDocument.createRange();
  range.setStart(point.node, point.offset);
  range.setEnd(block, block.childNodes.length);
  const rest = range.extractContents();
  dropEmptyInline(rest);
  // The blank that stood at the split would start the new line.
  const first = rest.firstChild?.nodeName === 'P' ? rest.firstChild.firstChild : rest.firstChild;
  if (first?.nodeType === Node.TEXT_NODE) first.textContent = first.textContent!.replace(/^[ \t]+/, '');
  const made = emptyLike(block, rest);
  block.after(made);
  keepALine(block);
  return startOf(made);
}

function cloneList(list: HTMLElement, items: Node[]): HTMLElement {
  const made = list.ownerDocument.createElement(list.tagName.toLowerCase());
  for (const name of ['data-md', 'class']) {
    const value = list.getAttribute(name);
    if (value) made.setAttribute(name, value);
  }
  made.append(...items);
  return made;
}

/** Removes elements left without content on the way up from `element` (lists without items, quotes without text). */
function removeEmptied(root: HTMLElement, element: HTMLElement | null): void {
  const isGroup = (node: Node): boolean => isBlockGroup(root, node);
  let current = element;
  while (current && current !== root && !isGroup(current)) {
    const parent = current.parentElement;
    const empty = ['UL', 'OL'].includes(current.tagName)
      ? !current.querySelector('li')
      : ['BLOCKQUOTE', 'LI'].includes(current.tagName) && [...current.childNodes].every(isBlank);
    if (!empty) return;
    current.remove();
    current = parent;
  }
}

/** A list item becomes a paragraph after the items before it, the items after it in a list of their own below it. */
export function leaveList(root: HTMLElement, item: HTMLElement): HTMLElement {
  const list = item.parentElement!;
  const items = [...list.children];
  const index = items.indexOf(item);
  const following = items.slice(index + 1);
  const paragraph = item.ownerDocument.createElement('p');
  paragraph.append(...item.childNodes);
  list.after(paragraph);
  if (following.length > 0) {
    const rest = cloneList(list, following);
    if (list.tagName === 'OL') rest.setAttribute('start', String(Number(list.getAttribute('start') ?? '1') + index + 1));
    paragraph.after(rest);
  }
  item.remove();
  removeEmptied(root, list);
  return paragraph;
}

/** The item's check box and the blank after it go: the text stays. */
export function dropCheckbox(item: HTMLElement): void {
  const box = [...item.querySelectorAll('input')].find((input) => isCheckbox(input) && input.closest('li') === item);
  if (!box) return;
  const next = box.nextSibling;
  if (next?.nodeType === Node.TEXT_NODE) next.textContent = next.textContent!.replace(/^[ \u00a0]/, '');
  box.remove();
  item.classList.remove('task-list-item');
  if (item.className === '') item.removeAttribute('class');
}

/** The item of the list that holds `item`'s list, when that list is nested in one. */
export const parentItemOf = (item: HTMLElement): HTMLElement | null => {
  const parent = item.parentElement?.parentElement;
  return parent?.tagName === 'LI' ? parent : null;
};

/** Tab: the item moves into a list at the end of the item before it; the first item of a list stays. */
export function indentItem(item: HTMLElement): boolean {
  let previous = item.previousElementSibling as HTMLElement | null;
  while (previous && previous.tagName !== 'LI') previous = previous.previousElementSibling as HTMLElement | null;
  if (!previous) return false;
  const list = item.parentElement!;
  const last = previous.lastElementChild;
  if (last && last.tagName === list.tagName) last.append(item);
  else previous.append(cloneList(list, [item]));
  return true;
}

/** Shift+Tab: a nested item moves out after the item its list is in; the items after it become its own nested list. */
export function outdentItem(root: HTMLElement, item: HTMLElement): boolean {
  const parent = parentItemOf(item);
  if (!parent) return false;
  const list = item.parentElement!;
  const following = [...list.children].slice([...list.children].indexOf(item) + 1);
  if (following.length > 0) item.append(cloneList(list, following));
  parent.after(item);
  removeEmptied(root, list);
  return true;
}

/** Moves a quote's paragraph out after the quote; the paragraphs after it stay quoted in a quote of their own. */
export function leaveQuote(root: HTMLElement, paragraph: HTMLElement): HTMLElement {
  const quote = paragraph.parentElement!;
  const following = [...quote.childNodes].slice([...quote.childNodes].indexOf(paragraph) + 1);
  quote.after(paragraph);
  if (following.some((node) => !isBlank(node))) {
    const rest = paragraph.ownerDocument.createElement('blockquote');
    rest.append(...following);
    paragraph.after(rest);
  }
  removeEmptied(root, quote);
  return paragraph;
}

/** A heading becomes a paragraph with the same text; its anchor goes. */
export function headingToParagraph(heading: HTMLElement): HTMLElement {
  const paragraph = heading.ownerDocument.createElement('p');
  heading.querySelectorAll('a.header-anchor').forEach((anchor) => {
    const next = anchor.nextSibling;
    if (next?.nodeType === Node.TEXT_NODE) next.textContent = next.textContent!.replace(/^ /, '');
    anchor.remove();
  });
  paragraph.append(...heading.childNodes);
  keepALine(paragraph);
  heading.replaceWith(paragraph);
  return paragraph;
}

/** The text block before (or after) `block` in reading order, an element that cannot be joined (a table, a rule), or null. */
export function neighbourBlock(root: HTMLElement, block: HTMLElement, forward: boolean): HTMLElement | null {
  const walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_ELEMENT, {
    acceptNode: (node) => {
      const element = node as HTMLElement;
      if (ATOM_TAGS.has(element.tagName) || (isFixed(element) && BLOCK_TAGS.has(element.tagName))) return NodeFilter.FILTER_ACCEPT;
      if (isFixed(element) || element.tagName === 'TD' || element.tagName === 'TH') return NodeFilter.FILTER_REJECT;
      return isTextBlock(root, element) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
    },
  });
  walker.currentNode = block;
  const found = (forward ? walker.nextNode() : walker.previousNode()) as HTMLElement | null;
  // Going back, the walker reaches the insides of a table or of a part not edited before the element itself.
  return (found?.parentElement?.closest('table, [contenteditable="false"]') as HTMLElement | null) ?? found;
}

/** The text of a piece with its line breaks as line feeds (for a code block). */
function plainText(page: Document, nodes: Node[]): string {
  const holder = page.createElement('div');
  holder.append(...nodes);
  holder.querySelectorAll('br').forEach((br) => br.replaceWith('\n'));
  return holder.textContent ?? '';
}

/** Lines of text as text and line breaks, for a block of text. */
function linesAsNodes(page: Document, text: string): Node[] {
  return text
    .split('\n')
    .flatMap((line, index) => (index === 0 ? [page.createTextNode(line)] : [page.createElement('br'), page.createTextNode(line)]));
}

/** Removes the line break that ends a block's text: it only kept an empty last line open. */
function dropBreakAtEnd(block: HTMLElement): void {
  const end = contentRange(block);
  let node: Node | null =
    end.endContainer.nodeType === Node.TEXT_NODE ? null : (end.endContainer.childNodes[end.endOffset - 1] ?? null);
  for (;;) {
    while (node && node.nodeType === Node.TEXT_NODE && node.textContent === '') node = node.previousSibling;
    if (!isElement(node) || node.tagName === 'BR' || BLOCK_TAGS.has(node.tagName) || !node.lastChild) break;
    node = node.lastChild;
  }
  if (isElement(node) && node.tagName === 'BR') node.remove();
}

/**
 * Joins `second`'s text to the end of `first`'s: the whole block, all its
 * lines, comes along (without its check box or heading anchor); a list
 * item's nested lists stay where they are. Yields where the two texts meet.
 */
export function joinBlocks(root: HTMLElement, first: HTMLElement, second: HTMLElement): Point {
  const page = root.ownerDocument;
  const moved = contentRange(second).extractContents();
  const marks = [...moved.querySelectorAll('a.header-anchor'), ...[...moved.querySelectorAll('input')].filter(isCheckbox)];
  marks.forEach((mark) => mark.remove());
  dropTrailingBreak(moved);
  let nodes: Node[] = showsNothing(moved.cloneNode(true) as DocumentFragment) ? [] : [...moved.childNodes];
  if (second.tagName === 'PRE' && first.tagName !== 'PRE') nodes = linesAsNodes(page, plainText(page, nodes));
  else if (first.tagName === 'PRE' && second.tagName !== 'PRE') nodes = [page.createTextNode(plainText(page, nodes))];
  else if (marks.length > 0 && nodes[0]?.nodeType === Node.TEXT_NODE) {
    // A blank at the start belonged to the check box or the anchor that went.
    nodes[0].textContent = nodes[0].textContent!.replace(/^[ \u00a0]+/, '');
  }

  const empty = isEmptyBlock(first);
  if (nodes.length > 0) {
    if (empty) contentRange(first).deleteContents();
    else dropBreakAtEnd(first);
  }
  const end = contentRange(first);
  end.collapse(false);
  const marker = page.createTextNode('');
  end.insertNode(marker);
  marker.after(...nodes);

  if (second.tagName !== 'LI' || !firstBlockChild(second)) {
    const parent = second.parentElement;
    second.remove();
    removeEmptied(root, parent);
  }
  keepALine(first);
  const parent = marker.parentNode!;
  const point = { node: parent, offset: [...parent.childNodes].indexOf(marker) };
  marker.remove();
  if (nodes.length === 0 && empty) return startOf(first);
  return point;
}

/** The caret's offset in the text of a code block. */
export function codeOffset(block: HTMLElement, point: Point): number {
  const range = block.ownerDocument.createRange();
  range.setStart(textHolder(block), 0);
  range.setEnd(point.node, point.offset);
  return range.toString().length;
}

export { textHolder as codeOf };
