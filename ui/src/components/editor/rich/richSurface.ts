import type { RichEditor } from '../../../actions/editing/editingSurfaces';
import { imageSource } from '../../../services/markdown/localImages';
import { type BlockDocument, isBlockGroup } from './blockDocument';
import { leaveList } from './richBlocks';
import { followCaretPlace } from './richCaretPlace';
import { createRichFindMark } from './richFindMark';
import { selectionOffsets, selectOffsets } from './textOffsets';

export interface RichSurfaceDependencies {
  documentId: string;
  documentPath: () => string;
  /** Text typed, pasted or cut: it reaches the document after the typing pause. */
  typed: () => void;
  /** A command's change: the document takes the new text at once, one undo step. */
  commit: (markdown: string) => void;
  /** Pending typing reaches the document first, as its own undo step. */
  flushTyping: () => void;
}

const BLOCK_TAGS = ['P', 'DIV', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'SPAN', 'BLOCKQUOTE', 'PRE', 'UL', 'OL', 'LI'];
const HEADING_BLOCK_TAGS = ['P', 'DIV', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6'];
const INLINE_WRAPPERS: Record<string, string> = { '**': 'strong', '*': 'em', '~~': 'del', '`': 'code' };

/**
 * The editing commands as they act on the rich view. Each changes the
 * page where the caret is, then the document takes the Markdown of what
 * changed at once, and the view is shown anew from it with the caret kept
 * at the same place in the text, so a structure the command made (a heading
 * split out of a paragraph) is drawn as the Markdown makes it.
 */
export function createRichSurface(blocks: BlockDocument, deps: RichSurfaceDependencies): RichEditor {
  const root = blocks.root;
  const page = root.ownerDocument;
  const findMark = createRichFindMark(root);

  const selection = () => page.getSelection();
  const hasSelection = () => {
    const current = selection();
    return !!current && current.rangeCount > 0 && root.contains(current.anchorNode);
  };

  /** The nearest element with one of `tags` from the selection's anchor up, not beyond the block. */
  function blockAtCaret(tags = BLOCK_TAGS): HTMLElement | null {
    let node: Node | null = selection()?.anchorNode ?? null;
    while (node && node !== root && !isBlockGroup(root, node)) {
      if (node instanceof HTMLElement && tags.includes(node.tagName)) return node;
      node = node.parentNode;
    }
    return null;
  }

  const element = <K extends keyof HTMLElementTagNameMap>(tag: K, ...children: (Node | string)[]) => {
    const made = page.createElement(tag);
    made.append(...children);
    return made;
  };

  /** Moves an element's children into a new element of another kind, which takes its place. */
  function retag(old: HTMLElement, tag: keyof HTMLElementTagNameMap): HTMLElement {
    const made = element(tag, ...old.childNodes);
    old.replaceWith(made);
    return made;
  }

  function unwrap(old: HTMLElement): void {
    old.before(...old.childNodes);
    old.remove();
  }

  /** Runs a change of the page, hands the Markdown to the document and draws it anew, the caret kept. */
  function commitAndShow(edit: () => void): void {
    deps.flushTyping();
    edit();
    const markdown = blocks.markdown();
    const caret = hasSelection() ? selectionOffsets(root, selection()!) : null;
    deps.commit(markdown);
    blocks.show(markdown, deps.documentPath());
    if (caret) selectOffsets(root, caret);
  }

  /** The caret's line inside a block: from after the last line break before it to before the first one after it. */
  function caretLineIn(block: HTMLElement): Range {
    const caret = selection()!.getRangeAt(0);
    const line = page.createRange();
    line.selectNodeContents(block);
    for (const br of block.querySelectorAll('br')) {
      const position = caret.comparePoint(br, 0);
      if (position < 0) line.setStartAfter(br);
      else if (position > 0) {
        line.setEndBefore(br);
        break;
      }
    }
    return line;
  }

  /** Moves a range's contents into a new element that takes its place; what stood before and after stays in copies of the block. */
  function splitOut(block: HTMLElement, line: Range, tag: keyof HTMLElementTagNameMap): HTMLElement {
    const before = page.createRange();
    before.setStart(block, 0);
    before.setEnd(line.startContainer, line.startOffset);
    const after = page.createRange();
    after.setStart(line.endContainer, line.endOffset);
    after.setEnd(block, block.childNodes.length);
    const head = before.cloneContents();
    const tail = after.cloneContents();
    const made = element(tag, line.cloneContents());
    const trimBreaks = (part: DocumentFragment) => {
      while (part.lastChild?.nodeName === 'BR') part.lastChild.remove();
      while (part.firstChild?.nodeName === 'BR') part.firstChild.remove();
      return part;
    };
    const pieces: Node[] = [];
    if (trimBreaks(head).textContent!.trim()) pieces.push(element(block.tagName.toLowerCase() as 'p', head));
    pieces.push(made);
    if (trimBreaks(tail).textContent!.trim()) pieces.push(element(block.tagName.toLowerCase() as 'p', tail));
    block.replaceWith(...pieces);
    return made;
  }

  const putCaretIn = (target: Node) => {
    const range = page.createRange();
    range.selectNodeContents(target);
    range.collapse(true);
    selection()?.removeAllRanges();
    selection()?.addRange(range);
  };

  /** Inserts nodes at the selection's start, the caret after them. */
  function insertAtCaret(...nodes: Node[]): void {
    const range = selection()!.getRangeAt(0);
    range.deleteContents();
    const fragment = page.createDocumentFragment();
    fragment.append(...nodes);
    const last = fragment.lastChild;
    range.insertNode(fragment);
    if (last) {
      range.setStartAfter(last);
      range.collapse(true);
      selection()?.removeAllRanges();
      selection()?.addRange(range);
    }
  }

  const textWithBreaks = (text: string): Node[] =>
    text.split('\n').flatMap((line, index) => (index === 0 ? [page.createTextNode(line)] : [element('br'), page.createTextNode(line)]));

  const newParagraph = () => element('p', element('br'));

  function table(): HTMLTableElement {
    const cell = (tag: 'th' | 'td', text: string) => {
      const made = element(tag, text);
      made.style.border = '1px solid';
      made.style.padding = '4px 8px';
      return made;
    };
    const made = element(
      'table',
      element('thead', element('tr', ...['Header 1', 'Header 2', 'Header 3'].map((text) => cell('th', text)))),
      element('tbody', element('tr', ...['Cell 1', 'Cell 2', 'Cell 3'].map((text) => cell('td', text)))),
    );
    made.style.borderCollapse = 'collapse';
    return made;
  }

  /** Puts an element below the caret's block (the block's text stays), or at the caret without a block. */
  function placeBelowBlock(made: HTMLElement): void {
    const block = blockAtCaret();
    if (block) block.after(made);
    else insertAtCaret(made, element('br'));
  }

  const listItemOf = (block: HTMLElement): HTMLElement | null => (block.tagName === 'LI' ? block : block.closest('li'));

  function toggleList(tag: 'ol' | 'ul'): void {
    const block = blockAtCaret();
    if (!block) return;
    commitAndShow(() => {
      const list = block.closest(tag.toUpperCase());
      const item = listItemOf(block);
      if (list && root.contains(list) && item) leaveList(root, item);
      else block.replaceWith(element(tag, element('li', ...block.childNodes)));
    });
  }

  const checkbox = () => {
    const box = element('input');
    box.type = 'checkbox';
    box.disabled = true;
    box.className = 'task-list-item-checkbox';
    return box;
  };

  const withBlock = (tags: string[] | undefined, edit: (block: HTMLElement) => void) => () => {
    const block = blockAtCaret(tags);
    if (!block) return;
    commitAndShow(() => edit(block));
  };

  return {
    kind: 'rich',
    documentId: deps.documentId,
    element: root,
    changePage: commitAndShow,
    hasSelection,
    focus: () => root.focus(),
    selectedText: () => (hasSelection() ? selection()!.toString() : ''),

    replaceSelection(text) {
      if (!hasSelection()) return;
      insertAtCaret(...textWithBreaks(text));
      deps.typed();
    },

    selectAll() {
      const range = page.createRange();
      range.selectNodeContents(root);
      selection()?.removeAllRanges();
      selection()?.addRange(range);
    },

    showDocument(markdown) {
      blocks.show(markdown, deps.documentPath());
    },

    wrapSelection(prefix, suffix) {
      if (!hasSelection()) return;
      commitAndShow(() => {
        const range = selection()!.getRangeAt(0);
        const tag = prefix === suffix ? INLINE_WRAPPERS[prefix] : undefined;
        if (tag) {
          const made = page.createElement(tag);
          made.append(range.extractContents());
          range.insertNode(made);
        } else {
          const selected = range.toString();
          insertAtCaret(page.createTextNode(prefix + selected + suffix));
        }
      });
    },

    setHeading(level) {
      const block = blockAtCaret(HEADING_BLOCK_TAGS);
      if (!block) return;
      commitAndShow(() => {
        const tag = level >= 1 && level <= 6 ? (`h${level}` as 'h1') : 'p';
        putCaretIn(splitOut(block, caretLineIn(block), tag));
      });
    },

    increaseHeadingLevel: withBlock(undefined, (block) => {
      const level = /^H([1-6])$/.exec(block.tagName)?.[1];
      if (level === '1') return;
      putCaretIn(retag(block, level ? (`h${Number(level) - 1}` as 'h1') : 'h1'));
    }),

    decreaseHeadingLevel: withBlock(undefined, (block) => {
      const level = /^H([1-5])$/.exec(block.tagName)?.[1];
      if (level) putCaretIn(retag(block, `h${Number(level) + 1}` as 'h2'));
    }),

    insertTable() {
      if (!hasSelection()) return;
      commitAndShow(() => placeBelowBlock(table()));
    },

    insertFormulaBlock() {
      if (!hasSelection()) return;
      commitAndShow(() => {
        const formula = element('pre', '$$\n\n$$');
        formula.className = 'math-block';
        const block = blockAtCaret();
        if (block) block.after(formula);
        else root.append(formula);
      });
    },

    insertCodeBlock() {
      if (!hasSelection()) return;
      commitAndShow(() => {
        const block = blockAtCaret();
        if (!block) {
          insertAtCaret(element('pre', element('code')), element('br'));
          return;
        }
        const code = element('code', textWithBreaksToText(block));
        block.replaceWith(element('pre', code));
        putCaretIn(code);
      });
    },

    insertQuote: withBlock(undefined, (block) => {
      const quote = block.tagName === 'BLOCKQUOTE' ? block : block.closest('blockquote');
      if (quote && root.contains(quote)) unwrap(quote as HTMLElement);
      else block.replaceWith(element('blockquote', element('p', ...block.childNodes)));
    }),

    insertOrderedList: () => toggleList('ol'),
    insertUnorderedList: () => toggleList('ul'),

    insertTaskList: withBlock(undefined, (block) => {
      const box = block.querySelector('input[type="checkbox"]');
      if (box) {
        // A blank after the box belongs to it.
        const next = box.nextSibling;
        if (next?.nodeType === Node.TEXT_NODE) next.textContent = next.textContent!.replace(/^ /, '');
        box.remove();
      } else {
        const target = block.tagName === 'UL' || block.tagName === 'OL' ? (block.querySelector('li') ?? block) : block;
        target.prepend(checkbox(), ' ');
      }
    }),

    toggleTaskStatus: withBlock(undefined, (block) => {
      const box = block.querySelector<HTMLInputElement>('input[type="checkbox"]');
      if (!box) return;
      box.checked = !box.checked;
      box.toggleAttribute('checked', box.checked);
      blocks.touch(box);
    }),

    indentList: withBlock(undefined, (block) => {
      if (block.tagName !== 'UL' && block.tagName !== 'OL') return;
      const deeper = element(block.tagName.toLowerCase() as 'ul', element('li', ...block.childNodes));
      block.replaceWith(deeper);
    }),

    insertParagraphAbove: withBlock(undefined, (block) => {
      const made = newParagraph();
      block.before(made);
      putCaretIn(made);
    }),

    insertParagraphBelow: withBlock(undefined, (block) => {
      const made = newParagraph();
      block.after(made);
      putCaretIn(made);
    }),

    insertImage(src, fileName) {
      if (!hasSelection()) return;
      commitAndShow(() => {
        const image = element('img');
        // Shown from where the document's folder finds it; written back as given.
        image.src = imageSource(src, deps.documentPath());
        image.setAttribute('data-md-src', src);
        image.alt = fileName;
        insertAtCaret(image);
      });
    },

    showFindMatch: findMark.show,
    clearFindMatch: findMark.clear,
    caretPlace: followCaretPlace(blocks),
  };

  /** The block's text with its line breaks as line feeds, for a code block. */
  function textWithBreaksToText(block: HTMLElement): string {
    const copy = block.cloneNode(true) as HTMLElement;
    copy.querySelectorAll('br').forEach((br) => br.replaceWith('\n'));
    return copy.textContent ?? '';
  }
}
