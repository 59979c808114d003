import { describe, expect, it } from 'vitest';
import { insertAfterRichBlock, insertBelow, replaceRange, replaceRichRange, selectionInside } from './replyPlacement';

describe('replacing the selection in the Markdown', () => {
  it.each([
    ['in the middle', 'one two three', { start: 4, end: 7 }, 'TWO', 'one TWO three', 7],
    ['at the start', 'abc', { start: 0, end: 1 }, 'X\nY', 'X\nYbc', 3],
    ['the whole text', 'abc', { start: 0, end: 3 }, '', '', 0],
    ['across lines', 'a\nb\nc', { start: 1, end: 4 }, '-', 'a-c', 2],
  ])('%s', (_case, content, range, reply, text, caret) => {
    expect(replaceRange(content, range, reply)).toEqual({ text, caret });
  });
});

describe('inserting below where the selection ends', () => {
  it.each([
    ['a selection ending mid-line goes after that line', 'one two\nthree', 2, 'R', 'one two\nR\nthree'],
    ['a selection ending mid last line, no line feed after it', 'one\ntwo', 5, 'R', 'one\ntwo\nR\n'],
    ['a selection ending on a line feed', 'one\ntwo', 3, 'R', 'one\nR\ntwo'],
    ['the end of a text ending with a line feed', 'one\n', 4, 'R', 'one\nR\n'],
    ['an empty text', '', 0, 'R', '\nR\n'],
    ['a reply of several lines', 'a\nb', 0, 'x\ny', 'a\nx\ny\nb'],
  ])('%s', (_case, content, end, reply, expected) => {
    expect(insertBelow(content, end, reply)).toBe(expected);
  });
});

/** An editable element holding `html`, with the page's selection from `[` to `]` in its text (the marks removed). */
function richEditor(html: string) {
  document.body.innerHTML = `<div id="outside">outside</div><div contenteditable="true" id="editor">${html}</div>`;
  const root = document.getElementById('editor')!;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  while (walker.nextNode()) texts.push(walker.currentNode as Text);
  // The marks are taken out first: changing a text moves range boundaries already set in it.
  const places = ['[', ']'].map((mark) => {
    const node = texts.find((candidate) => candidate.data.includes(mark))!;
    const at = node.data.indexOf(mark);
    node.data = node.data.slice(0, at) + node.data.slice(at + 1);
    return { node, at };
  });
  const range = document.createRange();
  range.setStart(places[0].node, places[0].at);
  range.setEnd(places[1].node, places[1].at);
  const selection = window.getSelection()!;
  selection.removeAllRanges();
  selection.addRange(range);
  return { root, selection };
}

describe('the rich view', () => {
  it('finds the selection only when it lies in the editor', () => {
    const { root, selection } = richEditor('<p>a[b]c</p>');
    expect(selectionInside(root, selection)?.toString()).toBe('b');
    const outside = document.createRange();
    outside.selectNodeContents(document.getElementById('outside')!);
    selection.removeAllRanges();
    selection.addRange(outside);
    expect(selectionInside(root, selection)).toBeNull();
    selection.removeAllRanges();
    expect(selectionInside(root, selection)).toBeNull();
  });

  it('puts the reply in place of the selection and the caret after it', () => {
    const { root, selection } = richEditor('<p>one [two] three</p>');
    replaceRichRange(selection.getRangeAt(0), '<strong>2</strong>', selection);
    expect(root.innerHTML).toBe('<p>one <strong>2</strong> three</p>');
    const caret = selection.getRangeAt(0);
    expect(caret.collapsed).toBe(true);
    expect(caret.startContainer).toBe(root.firstChild);
    expect(caret.startOffset).toBe(2);
  });

  it.each([
    ['a list in the middle of a paragraph: the paragraph cut in two around it', '<p>one [two] three</p>', '<ul><li>point</li></ul>', '<p>one </p><ul><li>point</li></ul><p> three</p>'],
    ['a list for a whole paragraph: it takes the paragraph\'s place', '<p>[all]</p><p>next</p>', '<ul><li>point</li></ul>', '<ul><li>point</li></ul><p>next</p>'],
    ['blocks at the end of a heading', '<h2>title [x]</h2>', '<p>a</p><p>b</p>', '<h2>title </h2><p>a</p><p>b</p>'],
  ])('replaces with blocks: %s', (_case, html, reply, expected) => {
    const { root, selection } = richEditor(html);
    replaceRichRange(selection.getRangeAt(0), reply, selection);
    expect(root.innerHTML).toBe(expected);
  });

  it.each([
    ['after the paragraph, with a break before what follows', '<p>a[b]c</p><p>next</p>', '<p>a</p><p>R</p>', '<p>abc</p><br><p>a</p><p>R</p><p>next</p>'],
    ['after the last block, with no break', '<h2>t[i]tle</h2>', '<p>R</p>', '<h2>title</h2><p>R</p>'],
    ['after the nearest block: the list item, not the list', '<ul><li>o[n]e</li><li>two</li></ul>', '<p>R</p>', '<ul><li>one</li><br><p>R</p><li>two</li></ul>'],
    ['from inside inline marks', '<blockquote>q <em>e[m]</em></blockquote><p>z</p>', '<p>R</p>', '<blockquote>q <em>em</em></blockquote><br><p>R</p><p>z</p>'],
    ['at the end after a break when no block holds the selection', 'loose [t]ext', '<p>R</p>', 'loose text<br><p>R</p>'],
  ])('inserts %s', (_case, html, reply, expected) => {
    const { root, selection } = richEditor(html);
    insertAfterRichBlock(root, selection.getRangeAt(0), reply);
    expect(root.innerHTML).toBe(expected);
  });
});
