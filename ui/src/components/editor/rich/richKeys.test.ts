import { describe, expect, it } from 'vitest';
import { createRichRenderer } from '../../../services/markdown/renderer';
import { BlockDocument } from './blockDocument';
import { createRichKeys } from './richKeys';

const md = createRichRenderer();
const CARET = '‸';

/**
 * Shows `marked` (Markdown with "‸" where the caret stands in the rendered
 * text, or "«…»" around a selection), presses the keys, types `typed` where
 * the caret then is, and yields the Markdown of the view.
 */
function afterKey(marked: string, keys: string | string[], typed = '', shift = false): string {
  const root = document.createElement('div');
  document.body.replaceChildren(root);
  const blocks = new BlockDocument(root, md);
  blocks.show(marked);
  const range = document.createRange();
  const point = (mark: string, start: boolean) => {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
      const at = node.data.indexOf(mark);
      if (at === -1) continue;
      node.deleteData(at, mark.length);
      if (start) range.setStart(node, at);
      else range.setEnd(node, at);
      return;
    }
    throw new Error(`no ${mark} in the view of ${marked}`);
  };
  if (marked.includes(CARET)) {
    point(CARET, true);
    range.collapse(true);
  } else {
    point('«', true);
    point('»', false);
  }
  getSelection()!.removeAllRanges();
  getSelection()!.addRange(range);
  const handle = createRichKeys(root, { typed: () => {}, tabSize: () => 2 });
  let taken = false;
  for (const key of typeof keys === 'string' ? [keys] : keys) {
    const event = new KeyboardEvent('keydown', { key, shiftKey: shift, cancelable: true });
    taken = handle(event);
    expect(taken).toBe(event.defaultPrevented);
  }
  if (typed) {
    const at = getSelection()!.getRangeAt(0);
    if (!taken) at.deleteContents();
    at.insertNode(document.createTextNode(typed));
  }
  return blocks.markdown();
}

describe('Enter in the rich view', () => {
  it.each<[string, string, string, string, number?]>([
    ['a list item makes the next item', '- one‸\n- two\n', 'X', '- one\n- X\n- two\n'],
    ['in the middle, the rest of the item goes along', '- on‸e\n', 'X', '- on\n- Xe\n'],
    ['an ordered item is numbered on', '1. one‸\n2. two\n', 'X', '1. one\n2. X\n3. two\n'],
    ['a task item starts open', '- [x] done‸\n', 'X', '- [x] done\n- [ ] X\n'],
    ['at the start of an item, an empty one comes before and the caret stays', '- ‸one\n', 'X', '- \n- Xone\n'],
    ['an empty item leaves the list', '- one\n- ‸\n', 'after', '- one\n\nafter\n'],
    ['a second Enter leaves the list from the item the first made', '- one‸\n', 'after', '- one\n\nafter\n', 2],
    ['a second Enter leaves the quote from the paragraph the first made', '> quoted‸\n', 'out', '> quoted\n\nout\n', 2],
    ['a second Enter takes the nested item the first made one level up', '- one\n  - two‸\n', 'up', '- one\n  - two\n- up\n', 2],
    ['an empty item between others splits the list', '- one\n- ‸\n- three\n', 'X', '- one\n\nX\n\n- three\n'],
    ['an empty nested item goes one level up', '- one\n  - two\n  - ‸\n', 'X', '- one\n  - two\n- X\n'],
    ['a heading is followed by a paragraph', '# Title‸\n\nText\n', 'Next', '# Title\n\nNext\n\nText\n'],
    ['in the middle of a heading, the rest becomes a paragraph', '## Ti‸tle\n', '', '## Ti\n\ntle\n'],
    ['at the start of a heading, a paragraph comes before', '# ‸Title\n', '', '# Title\n'],
    ['a quote gets a new paragraph', '> quoted‸\n', 'more', '> quoted\n>\n> more\n'],
    ['an empty paragraph leaves the quote', '> quoted\n>\n> ‸\n', 'out', '> quoted\n\nout\n'],
    ['a code block gets a new line', '```js\nconst a = 1;‸\n```\n', 'b', '```js\nconst a = 1;\nb\n```\n'],
  ])('%s', (_, marked, typed, expected, presses = 1) => {
    expect(afterKey(marked, Array<string>(presses).fill('Enter'), typed)).toBe(expected);
  });

  it('Shift+Enter at the end of a heading starts the paragraph after it too', () => {
    expect(afterKey('# Title‸\n', 'Enter', 'Body', true)).toBe('# Title\n\nBody\n');
  });
});

describe('Backspace and Delete at the edges of blocks', () => {
  it.each([
    ['Backspace joins a paragraph of two lines whole', 'First\n\n‸Second\nline two\n', 'Backspace', 'FirstSecond\nline two\n'],
    ['Backspace at the start of a list item makes it a paragraph', 'Text\n\n- ‸item\n- next\n', 'Backspace', 'Text\n\nitem\n\n- next\n'],
    ['Backspace at the start of a task item drops its box', '- [ ] ‸task\n', 'Backspace', 'task\n'],
    ['Backspace at the start of a nested item takes it one level up', '- one\n  - ‸two\n', 'Backspace', '- one\n- two\n'],
    ['Backspace at the start of a heading makes it a paragraph', 'Text\n\n## ‸Head\n', 'Backspace', 'Text\n\nHead\n'],
    ['Backspace at the start of a quote joins it to the paragraph before', 'Text\n\n> ‸quoted\n', 'Backspace', 'Textquoted\n'],
    ['Backspace after a code block joins the paragraph to its last line', '```\ncode\n```\n\n‸after\n', 'Backspace', '```\ncodeafter\n```\n'],
    ['Delete at the end joins the next block', 'First‸\n\nSecond\nline two\n', 'Delete', 'FirstSecond\nline two\n'],
    ['Delete at the end of an item joins the next item', '- one‸\n- two\n', 'Delete', '- onetwo\n'],
    ['Delete at the end of a paragraph takes in the heading after it', 'Text‸\n\n# Head\n', 'Delete', 'TextHead\n'],
    ['Backspace inside a paragraph is the web view\'s own', 'Te‸xt\n', 'Backspace', 'Text\n'],
  ])('%s', (_, marked, key, expected) => {
    expect(afterKey(marked, key)).toBe(expected);
  });

  it('typing over a selection that ends before a blank keeps the blank', () => {
    expect(afterKey('Para«graph 10.\n\nParagraph» 129.\n', 'X', 'X')).toBe('ParaX 129.\n');
  });

  it.each([
    ['typing', 'X', 'FirXond\n\nThird\n'],
    ['Backspace', 'Backspace', 'Firond\n\nThird\n'],
  ])('a selection across blocks, then %s, leaves one block with the text before and after it', (_, key, expected) => {
    expect(afterKey('Fir«st\n\n# Head\n\n- item\n\nSec»ond\n\nThird\n', key, key.length === 1 ? key : '')).toBe(expected);
  });
});

describe('Tab and Shift+Tab in the rich view', () => {
  it.each([
    ['Tab puts an item under the one before', '- one\n- ‸two\n', false, '- one\n  - two\n'],
    ['Tab joins the nested list already there', '- one\n  - a\n- ‸two\n', false, '- one\n  - a\n  - two\n'],
    ['Tab on the first item changes nothing', '- ‸one\n- two\n', false, '- one\n- two\n'],
    ['Shift+Tab takes a nested item out, the items after it under it', '- one\n  - ‸a\n  - b\n', true, '- one\n- a\n  - b\n'],
    ['Shift+Tab on a top-level item changes nothing', '- ‸one\n', true, '- one\n'],
    ['Tab in code puts blanks at the caret', '```\n‸code\n```\n', false, '```\n  code\n```\n'],
    ['Shift+Tab in code takes blanks from the line start', '```\n    co‸de\n```\n', true, '```\n  code\n```\n'],
  ])('%s', (_, marked, shift, expected) => {
    expect(afterKey(marked, 'Tab', '', shift)).toBe(expected);
  });
});
