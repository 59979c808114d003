import katex from 'katex';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { parseMarkdown } from './markdownService';
import { htmlToElement } from './testDom';

afterEach(() => vi.restoreAllMocks());

const inlineFormulas = (markdown: string) =>
  [...htmlToElement(parseMarkdown(markdown)).querySelectorAll('span[data-latex]')].map((span) =>
    span.getAttribute('data-latex'),
  );

describe('inline formulas', () => {
  it.each([
    { markdown: '$x$', formulas: ['x'] },
    { markdown: 'a $x^2$ and $y$ b', formulas: ['x^2', 'y'] },
    { markdown: '$ x$', formulas: [] },
    { markdown: '$x $', formulas: [] },
    { markdown: '$5 and $6', formulas: [] },
    { markdown: 'costs $5$1', formulas: [] },
    { markdown: 'a $$ b', formulas: [] },
    { markdown: '\\$x$', formulas: [] },
    { markdown: '$a\\$b$', formulas: ['a\\$b'] },
    { markdown: '$a<b & "c"$', formulas: ['a<b & "c"'] },
  ])('$markdown gives $formulas', ({ markdown, formulas }) => {
    expect(inlineFormulas(markdown)).toEqual(formulas);
  });

  it('writes KaTeX HTML inside a span that carries the escaped source', () => {
    const html = parseMarkdown('$a<b$');
    expect(html).toMatch(/^<p><span data-latex="a&lt;b"><span class="katex">/);
    expect(htmlToElement(html).querySelector('annotation')?.textContent).toBe('a<b');
  });

  it('lets KaTeX draw an unparsable formula as its source in the error colour', () => {
    const formula = htmlToElement(parseMarkdown('$\\frac{$')).querySelector('span[data-latex]')!;
    const error = formula.querySelector<HTMLElement>('.katex-error')!;
    expect(error.textContent).toBe('\\frac{');
    expect(error.style.color).toBe('rgb(204, 0, 0)');
  });
});

describe('display formulas', () => {
  it.each([
    { name: 'one line, closed by a line break', markdown: '$$x^2$$', latex: 'x^2\n' },
    { name: 'marks on their own lines', markdown: '$$\n\\frac{a}{b}\n$$', latex: '\\frac{a}{b}\n' },
    { name: 'text on the opening and closing lines', markdown: '$$a\nb\nc$$', latex: 'a\nb\nc' },
    { name: 'no closing line, to the end', markdown: 'x\n\n$$\na\n\nb', latex: 'a\n\nb' },
  ])('$name', ({ markdown, latex }) => {
    const block = htmlToElement(parseMarkdown(markdown)).querySelector('div.katex-block')!;
    expect(block.getAttribute('data-latex')).toBe(latex);
    expect(block.querySelector('.katex-display')).not.toBeNull();
  });

  it('writes data-latex before the class and nothing after the div', () => {
    expect(parseMarkdown('$$x<1$$\n\nafter')).toMatch(
      /^<div data-latex="x&lt;1\n" class="katex-block"><span class="katex-display">.*<\/div><p>after<\/p>\n$/s,
    );
  });
});

describe('formulas KaTeX cannot render at all', () => {
  it.each([
    { markdown: '$q<1$', html: '<p><span data-latex="q&lt;1" class="katex-error">q&lt;1</span></p>\n' },
    { markdown: '$$q>2$$', html: '<div data-latex="q&gt;2\n" class="katex-block katex-error">q&gt;2\n</div>' },
  ])('$markdown falls back to its escaped source', ({ markdown, html }) => {
    vi.spyOn(katex, 'renderToString').mockImplementation(() => {
      throw new Error('renderer broke');
    });
    expect(parseMarkdown(markdown)).toBe(html);
  });
});

describe('rendering a document again', () => {
  it('draws none of its formulas anew, also with more formulas than the memo keeps at least', () => {
    // A thousand and one distinct formulas: one more than the memo's floor.
    const markdown = Array.from({ length: 1001 }, (_, i) => `line $x_{${i}}$ and $$y_{${i}}$$`).join('\n\n');
    const first = parseMarkdown(markdown);
    const drawn = vi.spyOn(katex, 'renderToString');
    expect(parseMarkdown(markdown)).toBe(first);
    expect(drawn).not.toHaveBeenCalled();
  });
});
