// The keys that change the rich view's structure: Enter, Shift+Enter,
// Backspace and Delete at the edges of blocks, Tab and Shift+Tab, and
// typing over a selection that spans blocks. Each changes the page where
// the caret is; the typing pause then hands the Markdown to the document.
import {
  codeOf,
  codeOffset,
  dropCheckbox,
  indentItem,
  isAtEnd,
  isAtStart,
  isEmptyBlock,
  isHeading,
  isTextBlock,
  joinBlocks,
  leaveList,
  leaveQuote,
  lineHolder,
  listItemOf,
  neighbourBlock,
  outdentItem,
  parentItemOf,
  headingToParagraph,
  splitAt,
  startOf,
  textBlockOf,
  type Point,
} from './richBlocks';
import { rangeAt } from './textOffsets';

export interface RichKeyDependencies {
  /** The page changed: its Markdown reaches the document after the typing pause. */
  typed: () => void;
  /** Blanks that Tab puts into a line of code. */
  tabSize: () => number;
}

/** What a key did: moved the caret to a point, changed nothing but is the view's own, or is left to the web view. */
type Outcome = Point | 'kept' | 'default';

/**
 * The rich view's handler of structural keys. It yields whether it took the
 * key; a key it takes has its default action cancelled.
 */
export function createRichKeys(root: HTMLElement, deps: RichKeyDependencies): (event: KeyboardEvent) => boolean {
  const page = root.ownerDocument;

  const currentRange = (): Range | null => {
    const selection = page.getSelection();
    if (!selection || selection.rangeCount === 0) return null;
    const range = selection.getRangeAt(0);
    return root.contains(range.startContainer) && root.contains(range.endContainer) ? range : null;
  };

  const place = ({ node, offset }: Point) => {
    const range = page.createRange();
    range.setStart(node, offset);
    range.collapse(true);
    const selection = page.getSelection()!;
    selection.removeAllRanges();
    selection.addRange(range);
  };

  /** Deletes a selection that spans blocks and joins the block at its end to the one at its start. */
  function deleteAcross(range: Range): Point | null {
    const first = textBlockOf(root, range.startContainer);
    const last = textBlockOf(root, range.endContainer);
    if (!first || !last || first === last) return null;
    range.deleteContents();
    return joinBlocks(root, first, last);
  }

  function insertInCode(range: Range, text: string): Point {
    range.deleteContents();
    const made = page.createTextNode(text);
    range.insertNode(made);
    return { node: made, offset: text.length };
  }

  function enter(range: Range, shift: boolean): Outcome {
    const block = textBlockOf(root, range.startContainer);
    const point = { node: range.startContainer, offset: range.startOffset };
    if (block?.tagName === 'PRE') return insertInCode(range, '\n');
    // A heading holds one line: Shift+Enter too starts the paragraph after it.
    if (block && isHeading(block)) return splitAt(block, point);
    const item = block && !shift ? listItemOf(root, block) : null;
    if (block && item) {
      if (block !== lineHolder(item) || !isEmptyBlock(block) || item.querySelector('ul, ol')) return splitAt(item, point);
      if (parentItemOf(item)) {
        outdentItem(root, item);
        return startOf(item);
      }
      dropCheckbox(item);
      return startOf(leaveList(root, item));
    }
    if (block && !shift && block.tagName === 'P' && block.parentElement?.tagName === 'BLOCKQUOTE') {
      return isEmptyBlock(block) ? startOf(leaveQuote(root, block)) : splitAt(block, point);
    }
    // A line break in the block, as a paragraph takes Enter.
    page.execCommand('insertLineBreak');
    return 'kept';
  }

  function backspace(range: Range): Outcome {
    const block = textBlockOf(root, range.startContainer);
    const point = { node: range.startContainer, offset: range.startOffset };
    if (!block || !isAtStart(block, point)) return 'default';
    const item = listItemOf(root, block);
    if (item && block === lineHolder(item)) {
      if (parentItemOf(item)) {
        outdentItem(root, item);
        return point;
      }
      dropCheckbox(item);
      return startOf(leaveList(root, item));
    }
    if (isHeading(block)) return startOf(headingToParagraph(block));
    return joinWith(neighbourBlock(root, block, false), (before) => joinBlocks(root, before, block));
  }

  function deleteForward(range: Range): Outcome {
    const block = textBlockOf(root, range.startContainer);
    if (!block || !isAtEnd(block, { node: range.startContainer, offset: range.startOffset })) return 'default';
    return joinWith(neighbourBlock(root, block, true), (after) => joinBlocks(root, block, after));
  }

  /** Joins with a text block; a rule in the way goes, anything else (a table, a part not edited) stops the key. */
  function joinWith(neighbour: HTMLElement | null, join: (block: HTMLElement) => Point): Outcome {
    if (!neighbour) return 'kept';
    if (isTextBlock(root, neighbour)) return join(neighbour);
    if (neighbour.tagName === 'HR') {
      neighbour.remove();
      deps.typed();
    }
    return 'kept';
  }

  function tab(range: Range, shift: boolean): Outcome {
    const point = { node: range.startContainer, offset: range.startOffset };
    const block = textBlockOf(root, range.startContainer);
    if (block?.tagName === 'PRE') {
      const size = Math.max(1, deps.tabSize());
      if (!shift) return insertInCode(range, ' '.repeat(size));
      const code = codeOf(block);
      const at = codeOffset(block, point);
      const text = code.textContent ?? '';
      const lineStart = text.lastIndexOf('\n', at - 1) + 1;
      const blanks = /^ */.exec(text.slice(lineStart, lineStart + size))![0].length;
      if (blanks === 0) return 'kept';
      rangeAt(code, { start: lineStart, end: lineStart + blanks }).deleteContents();
      const caret = rangeAt(code, { start: Math.max(lineStart, at - blanks), end: Math.max(lineStart, at - blanks) });
      return { node: caret.startContainer, offset: caret.startOffset };
    }
    const item = (range.startContainer.nodeType === Node.ELEMENT_NODE
      ? (range.startContainer as Element)
      : range.startContainer.parentElement
    )?.closest('li');
    if (!item || !root.contains(item)) return 'default';
    const moved = shift ? outdentItem(root, item as HTMLElement) : indentItem(item as HTMLElement);
    return moved ? point : 'kept';
  }

  return (event) => {
    if (event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return false;
    let range = currentRange();
    if (!range) return false;
    const { key } = event;
    const typesText = key.length === 1 || key === 'Enter' || key === 'Backspace' || key === 'Delete';
    if (!range.collapsed && typesText) {
      const joined = deleteAcross(range);
      if (joined) {
        place(joined);
        deps.typed();
        // A character is then typed by the web view where the caret now stands.
        if (key.length === 1) return false;
        if (key !== 'Enter') {
          event.preventDefault();
          return true;
        }
        range = currentRange()!;
      }
    }
    let outcome: Outcome = 'default';
    if (key === 'Enter') outcome = enter(range, event.shiftKey);
    // With Shift, some layouts name the key otherwise (a left tab); its code is the Tab key's.
    else if (key === 'Tab' || event.code === 'Tab') outcome = tab(range, event.shiftKey);
    else if (range.collapsed && key === 'Backspace' && !event.shiftKey) outcome = backspace(range);
    else if (range.collapsed && key === 'Delete' && !event.shiftKey) outcome = deleteForward(range);
    if (outcome === 'default') return false;
    event.preventDefault();
    if (outcome !== 'kept') {
      place(outcome);
      deps.typed();
    }
    return true;
  };
}
