import { describe, expect, it } from 'vitest';
import { createRichRenderer } from '../../../services/markdown/renderer';
import { splitIntoBlocks } from '../../../services/markdown/sourceBlocks';
import { RICH_CORPUS } from '../../../testing/richCorpus';
import { replaceRichRange } from '../../../services/ai/replyPlacement';
import { paintDiagrams } from '../../../services/diagrams/diagramPainter';
import { BLOCKS_PER_GROUP, BlockDocument } from './blockDocument';

const md = createRichRenderer();

/** Blocks per holding element: one block each, a few (boundaries inside every corpus file), and the view's own. */
const GROUP_SIZES = [1, 3, BLOCKS_PER_GROUP];

function shown(text: string, blocksPerGroup = BLOCKS_PER_GROUP): BlockDocument {
  const document = new BlockDocument(window.document.createElement('div'), md, blocksPerGroup);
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
  const nodes = document.nodes();
  return counts.map((count) => nodes.splice(0, count));
}

const visibleText = (nodes: Node[]) => nodes.map((node) => node.textContent).join('').replace(/\s+/g, ' ').trim();

const corpusBySize = GROUP_SIZES.flatMap((size) => Object.entries(RICH_CORPUS).map(([name, text]) => [name, size, text] as const));

describe('a text shown and left alone', () => {
  it.each(corpusBySize)('comes back byte for byte: %s, %i blocks per group', (_name, size, text) => {
    const document = shown(text, size);
    expect(document.markdown()).toBe(text);
    expect(document.isUnchanged()).toBe(true);
  });
});

describe('typing in one block', () => {
  const cases = corpusBySize.flatMap(([name, size, text]) => {
    const { blocks } = splitIntoBlocks(md, text);
    return blocks.flatMap((block, index) => (block.editable && !block.generated ? [[name, size, index, text] as const] : []));
  });

  it.each(cases)('%s, %i blocks per group, block %i: changes that block only, and the change renders', (_name, size, index, text) => {
    const document = shown(text, size);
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
    expect(document.markdown()).toBe(text.replace('Paragraph 60 with *marks*  \nand', 'Paragraph sixty *marks*  \nand'));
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
    const locked = document.nodes().filter((node) => node instanceof Element && node.getAttribute('contenteditable') === 'false');
    expect(locked.map((element) => (element as Element).tagName)).toEqual(['PRE', 'DIV', 'DIV', 'HR', 'SECTION']);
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

describe('blocks at the boundaries of their holding elements', () => {
  // Two blocks per group: [one, two], [three, four], [five].
  const text = 'one\n\ntwo\n\nthree\n\nfour\n\nfive\n';
  const paragraph = (document: BlockDocument, label: string) =>
    [...document.root.querySelectorAll('p, h1, h2')].find((element) => element.textContent === label)!;

  it('holds the blocks in groups of the given size, in order', () => {
    const document = shown(text, 2);
    const groups = [...document.root.children];
    expect(groups.map((group) => group.className)).toEqual(['rich-blocks', 'rich-blocks', 'rich-blocks']);
    expect(groups.map((group) => [...group.children].map((element) => element.textContent))).toEqual([
      ['one', 'two'],
      ['three', 'four'],
      ['five'],
    ]);
    const long = shown(`${Array.from({ length: BLOCKS_PER_GROUP * 2 + 1 }, (_, at) => `p${at}`).join('\n\n')}\n`);
    expect(long.root.children).toHaveLength(3);
  });

  it.each<[string, (document: BlockDocument) => void, string]>([
    [
      'paragraphs merged across a boundary become one block',
      (document) => {
        const [two, three] = [paragraph(document, 'two'), paragraph(document, 'three')];
        two.append(' ', ...three.childNodes);
        three.remove();
      },
      'one\n\ntwo three\n\nfour\n\nfive\n',
    ],
    [
      'a group emptied block by block leaves nothing',
      (document) => {
        paragraph(document, 'three').remove();
        paragraph(document, 'four').remove();
      },
      'one\n\ntwo\n\nfive\n',
    ],
    [
      'a group removed whole takes its blocks along',
      (document) => paragraph(document, 'three').parentElement!.remove(),
      'one\n\ntwo\n\nfive\n',
    ],
    [
      'text typed into an emptied group joins the block before it',
      (document) => {
        const group = paragraph(document, 'three').parentElement!;
        group.replaceChildren('typed');
      },
      'one\n\ntwo\n\ntyped\n\nfive\n',
    ],
    [
      'a paragraph put in at the start of a group joins the block before it',
      (document) => {
        const added = window.document.createElement('p');
        added.textContent = 'new';
        paragraph(document, 'three').before(added);
      },
      'one\n\ntwo\n\nnew\n\nthree\n\nfour\n\nfive\n',
    ],
    [
      'a paragraph put in between groups joins the block before it',
      (document) => {
        const added = window.document.createElement('p');
        added.textContent = 'new';
        paragraph(document, 'four').parentElement!.after(added);
      },
      'one\n\ntwo\n\nthree\n\nfour\n\nnew\n\nfive\n',
    ],
    [
      'a selection deleted across a boundary changes the blocks at its ends only',
      (document) => {
        const range = window.document.createRange();
        range.setStart(paragraph(document, 'two').firstChild!, 2);
        range.setEnd(paragraph(document, 'four').firstChild!, 2);
        range.deleteContents();
      },
      'one\n\ntw\n\nur\n\nfive\n',
    ],
  ])('%s', (_name, edit, expected) => {
    // The first and last blocks are setext headings, which would come back as "#" headings if converted.
    const setext = (markdown: string) => markdown.replace('one', 'one\n===').replace('five', 'five\n---');
    const document = shown(setext(text), 2);
    edit(document);
    expect(document.markdown()).toBe(setext(expected));
  });
});

describe('a reply of blocks put in place of a selection', () => {
  it('becomes Markdown blocks between the halves of the paragraph, the rest as written', () => {
    const text = 'One *two* three.\n\n-   kept\n';
    const document = shown(text);
    const paragraph = document.root.querySelector('p')!;
    const range = window.document.createRange();
    range.setStart(paragraph.firstChild!, 3);
    range.setEnd(paragraph.lastChild!, 1);
    const selection = window.getSelection()!;
    selection.removeAllRanges();
    selection.addRange(range);
    replaceRichRange(range, '<ul>\n<li>point one</li>\n<li>point two</li>\n</ul>\n', selection);
    expect(document.markdown()).toBe('One\n\n- point one\n- point two\n\nthree.\n\n-   kept\n');
  });
});

describe('a diagram', () => {
  const text = 'Before.\n\n```mermaid\ngraph TD\n  A --> B\n```\n\nAfter.\n';
  const drawn = async () => ({ svg: '<svg><text>A</text></svg>' });

  it('drawn into the view is no edit, and its drawing never reaches the Markdown', async () => {
    const document = shown(text);
    await paintDiagrams(document.root, { draw: drawn, theme: 'default' });
    expect(document.root.querySelector('pre .diagram-drawing svg')).not.toBeNull();
    expect(document.isUnchanged()).toBe(true);
    expect(document.markdown()).toBe(text);
  });

  it('edited as source comes back as its fence with the edit, and is drawn again', async () => {
    const scheduled: string[] = [];
    const document = new BlockDocument(window.document.createElement('div'), md, BLOCKS_PER_GROUP, {
      schedule: () => scheduled.push('diagrams'),
    });
    document.show(text);
    await paintDiagrams(document.root, { draw: drawn, theme: 'default' });
    document.markdown();
    scheduled.length = 0;
    (document.root.querySelector('pre code')!.firstChild as Text).appendData('  B --> C\n');
    expect(document.markdown()).toBe(text.replace('A --> B\n', 'A --> B\n  B --> C\n'));
    expect(scheduled).toEqual(['diagrams']);
  });
});
