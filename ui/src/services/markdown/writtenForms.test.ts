import { tests as commonMarkExamples } from 'commonmark-spec';
import { describe, expect, it } from 'vitest';
import { blockOutcomes, keepsStructure } from '../../testing/richRoundTrip';
import { htmlToMarkdown } from './htmlToMarkdown';
import { createRichRenderer } from './renderer';
import { sanitizeRenderedHtml } from './sanitize';

const rich = createRichRenderer();

/** The one block of a text, converted back from what the rich view shows. */
function outcomeOf(source: string) {
  const outcomes = blockOutcomes(source);
  expect(outcomes).toHaveLength(1);
  return outcomes[0];
}

describe('a block converted back with no edit comes back as written', () => {
  it.each([
    ['list markers with wide spacing', '-   item\n-   other'],
    ['a four-space nested list', '-   item\n    -   nested\n    -   more'],
    ['a nested list indented beyond the item text', '- item\n    - nested'],
    ['ordered items all numbered one', '1. first\n1. second\n1. third'],
    ['ordered items with two blanks after the number', '1.  first\n2.  second'],
    ['a table with padding and an alignment row', '| Name | Score |\n|:-----|------:|\n| Ann  |    10 |\n| Bob  |     7 |'],
    ['a table without outer pipes', 'a | b\n--|--\n1 | 2'],
    ['a table with a bar in a code span', '| `a \\| b` | c |\n|---|---|\n| 1 | 2 |'],
    ['a table row with more cells than the header', '| a | b |\n|---|---|\n| 1 | 2 | 3 |'],
    ['a fence with a spaced info string', '``` javascript\nconst a = 1;\n```'],
    ['link and image destinations and titles as written', 'See ![sp](my%20shot.png) and [docs](a%20b.md "T") or [x](<c d.md>).'],
    ['reference links in every form', 'A [full][ref], a [collapsed][] and a [shortcut].\n\n[ref]: /a\n[collapsed]: /b\n[shortcut]: /c'],
    ['a heading that looks like a list item', '### 1. Small'],
    ['a heading underlined', 'A Title\n======='],
    ['an indented code block with a blank line', '    indented code\n\n    second part'],
    ['entities as written', 'a&nbsp;b &amp; &copy; &#8209; &lt;tag&gt;'],
    ['a typed no-break space', 'a\u00a0b'],
    ['inline HTML as written', 'Text <b>bold</b> <code>c</code> <img width="20" src="x.png"> <a name="top"></a> end.'],
    ['a comment inside a paragraph', 'Text <!-- note --> end.'],
    ['typed punctuation', 'He said "hello" and it\'s fine... (c) 2024 -- a dash --- em +- x.'],
    ['hard breaks in both forms', 'one  \ntwo\\\nthree'],
    ['a continuation line indented', 'first\n   second'],
    ['escapes', '1986\\. a \\*b\\* \\# and \\_c\\_'],
    ['a rule of stars with blanks', '* * *'],
    ['a list numbered from zero', '0. zero\n1. one'],
    ['an indented code block opening an item', '1.     indented code\n\n   paragraph'],
    ['a declaration inside a paragraph', 'foo <?php echo $a; ?> bar'],
    ['a paragraph ending in blanks', 'last words  '],
    ['a heading with a closing sequence', '### Title ###'],
    ['lines ending in CR LF', 'first\r\nsecond'],
    ['a table row holding a tag and ending in a blank', '| <code>a</code> | b | \n|---|---|\n| 1 | 2 |'],
  ])('%s', (_name, source) => {
    const { block, converted, sameStructure } = outcomeOf(source);
    expect(converted).toBe(block.source);
    expect(sameStructure).toBe(true);
  });
});

/** A block rendered as the rich view shows it, changed by `edit`, converted back. */
function afterEdit(source: string, edit: (body: HTMLElement) => void): string {
  const body = document.createElement('div');
  body.innerHTML = sanitizeRenderedHtml(rich.render(source));
  edit(body);
  return htmlToMarkdown(body.innerHTML).trimEnd();
}

describe('an edited block keeps what was written around the edit', () => {
  const textNodeOf = (element: Element) => [...element.childNodes].find((node) => node.nodeType === Node.TEXT_NODE)!;
  it.each([
    [
      'an edited cell keeps the row and the alignment row as written',
      '| Name | Score |\n|:-----|------:|\n| Ann  |    10 |',
      (body: HTMLElement) => (body.querySelectorAll('td')[1].textContent = '12'),
      '| Name | Score |\n|:-----|------:|\n| Ann  |    12 |',
    ],
    [
      'text typed after a dash keeps the dash as typed',
      'a -- b',
      (body: HTMLElement) => (body.querySelector('[data-md]')!.textContent += 'x'),
      'a --x b',
    ],
    [
      'an item typed into keeps its marker and spacing',
      '-   one\n-   two',
      (body: HTMLElement) => (textNodeOf(body.querySelectorAll('li')[1]).textContent = 'two!'),
      '-   one\n-   two!',
    ],
    [
      'an added item of a list numbered one continues the numbers',
      '1. one\n1. two',
      (body: HTMLElement) => body.querySelector('ol')!.append(Object.assign(document.createElement('li'), { textContent: 'three' })),
      '1. one\n1. two\n3. three',
    ],
  ])('%s', (_name, source, edit, expected) => {
    expect(afterEdit(source, edit)).toBe(expected);
  });
});

describe('marks carry no markup into the page', () => {
  it('a raw tag with a handler is kept as text of its mark, never as an attribute', () => {
    const source = 'a <img src="x.png" onerror="alert(1)"> b';
    const body = document.createElement('div');
    body.innerHTML = sanitizeRenderedHtml(rich.render(source));
    const image = body.querySelector('img')!;
    expect(image.hasAttribute('onerror')).toBe(false);
    expect(image.getAttribute('data-md-tag')).toBe('<img src="x.png" onerror="alert(1)">');
    expect(htmlToMarkdown(body.innerHTML).trimEnd()).toBe(source);
  });
});

const readmes = import.meta.glob<string>('../../testing/fixtures/readmes/*.md', {
  query: '?raw',
  import: 'default',
  eager: true,
});

describe('the blocks of real read-mes', () => {
  const outcomes = Object.values(readmes).flatMap((text) => blockOutcomes(text));

  it('all render to the same structure when converted back', () => {
    expect(outcomes.length).toBeGreaterThan(300);
    expect(outcomes.filter((outcome) => !outcome.sameStructure).map((outcome) => outcome.block.source)).toEqual([]);
  });

  it('all come back byte for byte', () => {
    expect(outcomes.filter((outcome) => !outcome.exact).map((outcome) => outcome.block.source)).toEqual([]);
  });
});

describe("CommonMark's examples", () => {
  // Raw HTML blocks are shown as written and never edited in the rich view.
  const examples = commonMarkExamples
    .filter((example) => example.section !== 'HTML blocks')
    .map((example) => ({ ...example, markdown: example.markdown.replace(/→/g, '\t') }));

  it('nearly all render to the same structure with every block converted back', { timeout: 120_000 }, () => {
    const changed = examples.filter((example) => !keepsStructure(example.markdown)).map((example) => example.number);
    expect(changed.length / examples.length, `changed: ${changed.join(' ')}`).toBeLessThanOrEqual(0.05);
  });
});
