import { describe, expect, it } from 'vitest';
import { createRichRenderer } from '../../../services/markdown/renderer';
import { splitIntoBlocks } from '../../../services/markdown/sourceBlocks';
import { RICH_CORPUS } from '../../../testing/richCorpus';
import { BlockDocument } from './blockDocument';

const md = createRichRenderer();

function shown(text: string): BlockDocument {
  const document = new BlockDocument(window.document.createElement('div'), md);
  document.show(text);
  return document;
}

/** The last text node with visible text inside `node`, as typing at the end of a block finds it. */
function lastText(node: Node): Text | null {
  const walker = window.document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
  let found: Text | null = null;
  for (let text = walker.nextNode(); text; text = walker.nextNode()) if (text.textContent!.trim()) found = text as Text;
  return found;
}

/** The top-level nodes each block of a text was shown as, in order. */
function nodesByBlock(document: BlockDocument, text: string): Node[][] {
  const counts = splitIntoBlocks(md, text).blocks.map((block) => {
    const template = window.document.createElement('template');
    template.innerHTML = block.html;
    return template.content.childNodes.length;
  });
  const nodes = [...document.root.childNodes];
  return counts.map((count) => nodes.splice(0, count));
}

const visibleText = (nodes: Node[]) => nodes.map((node) => node.textContent).join('').replace(/\s+/g, ' ').trim();

describe('a text shown and left alone', () => {
  it.each(Object.entries(RICH_CORPUS))('comes back byte for byte: %s', (_name, text) => {
    const document = shown(text);
    expect(document.markdown()).toBe(text);
    expect(document.isUnchanged()).toBe(true);
  });
});

describe('typing in one block', () => {
  const cases = Object.entries(RICH_CORPUS).flatMap(([name, text]) => {
    const { blocks } = splitIntoBlocks(md, text);
    return blocks.flatMap((block, index) => (block.editable && !block.generated ? [[name, index, text] as const] : []));
  });

  it.each(cases)('%s, block %i: changes that block only, and the change renders', (_name, index, text) => {
    const document = shown(text);
    const nodes = nodesByBlock(document, text)[index];
    const target = nodes.map(lastText).filter(Boolean).at(-1);
    if (!target) return;
    target.appendData('Zq');
    expect(document.isUnchanged()).toBe(false);
    const edited = document.markdown();

    const before = splitIntoBlocks(md, text).blocks;
    const after = splitIntoBlocks(md, edited).blocks;
    expect(after).toHaveLength(before.length);
    after.forEach((block, at) => {
      if (at === index) return;
      expect(block.source).toBe(before[at].source);
      expect(block.before).toBe(before[at].before);
    });
    expect(after[index].source).not.toBe(before[index].source);

    // The edited block, shown again from the new text, shows what was on screen.
    const again = shown(edited);
    expect(visibleText(nodesByBlock(again, edited)[index])).toBe(visibleText(nodes));
  });

  it('of a long text changes only that paragraph\'s lines', () => {
    const paragraphs = Array.from({ length: 120 }, (_, at) => `Paragraph ${at} with *marks*  \nand a hard break.`);
    const text = `${paragraphs.join('\n\n')}\n`;
    const document = shown(text);
    const paragraph = document.root.querySelectorAll('p')[60];
    paragraph.firstChild!.textContent = 'Paragraph sixty ';
    expect(document.markdown()).toBe(text.replace('Paragraph 60 with *marks*  \nand', 'Paragraph sixty *marks*\nand'));
  });
});

describe('blocks removed and added', () => {
  it('a deleted block takes its blank lines along, not the definitions before it', () => {
    const text = 'one\n\n[ref]: https://example.com\n\ntwo [ref]\n\nthree\n';
    const document = shown(text);
    document.root.querySelectorAll('p')[1].remove();
    expect(document.markdown()).toBe('one\n\n[ref]: https://example.com\n\nthree\n');
  });

  it('paragraphs merged by deleting across them become one block', () => {
    const document = shown('one\n\ntwo\n\nthree\n');
    const [first, second] = document.root.querySelectorAll('p');
    first.append(' ', ...second.childNodes);
    second.remove();
    expect(document.markdown()).toBe('one two\n\nthree\n');
  });

  it('a paragraph put in after a block joins that block\'s text', () => {
    const document = shown('# Head\n\nbody\n');
    const added = window.document.createElement('p');
    added.textContent = 'new';
    document.root.querySelector('h1')!.after(added);
    expect(document.markdown()).toBe('# Head\n\nnew\n\nbody\n');
  });

  it('text typed into an empty document becomes its text', () => {
    const document = shown('');
    document.root.append('hello');
    expect(document.markdown()).toBe('hello');
    const before = shown('# Head\n');
    before.root.prepend('typed');
    expect(before.markdown()).toBe('typed\n\n# Head\n');
  });

  it('a change that is no mutation is marked by touching the block', () => {
    const document = shown('- [ ] task\n- [ ] other\n\nafter\n');
    const box = document.root.querySelector('input') as HTMLInputElement;
    box.checked = true;
    expect(document.markdown()).toBe('- [ ] task\n- [ ] other\n\nafter\n');
    document.touch(box);
    expect(document.markdown()).toBe('- [x] task\n- [ ] other\n\nafter\n');
  });

  it('raw HTML, front matter, formulas and the footnotes are shown but not editable', () => {
    const document = shown('---\na: 1\n---\n\n<div>raw</div>\n\n$$\nx\n$$\n\nnote[^1] $y$\n\n[^1]: text\n');
    const locked = [...document.root.children].filter((element) => element.getAttribute('contenteditable') === 'false');
    expect(locked.map((element) => element.tagName)).toEqual(['PRE', 'DIV', 'DIV', 'HR', 'SECTION']);
    expect(document.root.querySelector('sup.footnote-ref')!.getAttribute('contenteditable')).toBe('false');
    expect(document.root.querySelector('p span[data-latex]')!.getAttribute('contenteditable')).toBe('false');
  });

  it('showing a text again starts afresh', () => {
    const document = shown('one\n');
    document.root.querySelector('p')!.textContent = 'edited';
    document.show('two\n');
    expect(document.isUnchanged()).toBe(true);
    expect(document.markdown()).toBe('two\n');
  });
});
