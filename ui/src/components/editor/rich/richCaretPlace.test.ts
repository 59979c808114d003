import { describe, expect, it } from 'vitest';
import { createRichRenderer } from '../../../services/markdown/renderer';
import { BlockDocument } from './blockDocument';
import { markdownCaretPlace } from './richCaretPlace';

const md = createRichRenderer();

const TEXT = [
  '---',
  'title: Notes',
  '---',
  '',
  '<!-- renders to nothing -->',
  '',
  'Underlined',
  '==========',
  '',
  'Some **bold** text',
  'second line',
  '',
  '',
  '* item one',
  '* item `two`',
  '',
  '```js',
  'let x = 1;',
  '```',
  '',
  '[ref]: https://example.com',
  '',
  '> quoted [link][ref]',
].join('\n');

function shown(text: string, blocksPerGroup = 2): BlockDocument {
  const blocks = new BlockDocument(document.createElement('div'), md, blocksPerGroup);
  blocks.show(text);
  return blocks;
}

/** The text node of the view holding `text`, and the offset `before` characters into it past `text`'s start. */
function pointIn(blocks: BlockDocument, text: string, before: number): [Node, number] {
  const walker = document.createTreeWalker(blocks.root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const at = node.textContent!.indexOf(text);
    if (at !== -1) return [node, at + before];
  }
  throw new Error(`no text "${text}" in the view`);
}

describe('markdownCaretPlace', () => {
  it.each([
    ['an underlined heading', 'Underlined', 3, 7, 4],
    ['bold text, after its markers', 'bold', 2, 10, 10],
    ['the second line of a paragraph', 'second', 0, 11, 1],
    ['a list item, after its marker', 'item one', 4, 14, 7],
    ['code inside an item', 'two', 1, 15, 10],
    ['a code block', ' x = ', 1, 18, 5],
    ['a quote, past a reference link', 'link', 0, 23, 11],
  ])('counts the lines and columns of the Markdown in %s', (_, text, before, line, column) => {
    for (const groupSize of [1, 2, 64]) {
      const blocks = shown(TEXT, groupSize);
      expect(markdownCaretPlace(blocks, ...pointIn(blocks, text, before))).toEqual({ line, column });
    }
  });

  it('counts a paragraph typed between blocks, and the lines it adds to those after it', () => {
    const blocks = shown(TEXT);
    const heading = blocks.root.querySelector('h1')!;
    const typed = document.createElement('p');
    typed.append('typed one', document.createElement('br'), 'typed two');
    heading.after(typed);
    expect(markdownCaretPlace(blocks, ...pointIn(blocks, 'typed two', 5))).toEqual({ line: 11, column: 6 });
    expect(markdownCaretPlace(blocks, ...pointIn(blocks, ' x = ', 1))).toEqual({ line: 21, column: 5 });
  });

  it('has no place for a point outside the view', () => {
    const blocks = shown('text');
    expect(markdownCaretPlace(blocks, document.body, 0)).toBeNull();
  });
});
