import { describe, expect, it } from 'vitest';
import { htmlToMarkdown, nodesToMarkdown } from './htmlToMarkdown';
import { createRichRenderer } from './renderer';
import { sanitizeRenderedHtml } from './sanitize';
import { htmlToElement } from './testDom';

const rich = createRichRenderer();

/** What the rich view shows for a text, turned back into Markdown as a whole. */
const throughRichView = (markdown: string) =>
  nodesToMarkdown([...htmlToElement(sanitizeRenderedHtml(rich.render(markdown))).childNodes]);

describe('Markdown in the forms the source commands write comes back unchanged', () => {
  it.each([
    ['a heading', '# Title'],
    ['a deeper heading with inline markup', '### A *small* `heading`'],
    ['a paragraph with a soft break', 'first line\nsecond line'],
    ['inline marks', 'A **bold**, *italic*, ~~struck~~ and `code` word.'],
    ['marks written with underscores', '__strong__ and _emphasis_'],
    ['a code span starting with a backquote', 'use `` `a `` here'],
    ['a link with a title', '[site](https://example.com/a "The site")'],
    ['a link to a local file', '[notes](../notes/today.md)'],
    ['a local image path as written', '![chart](images/chart.png)'],
    ['a local image path with a blank', '![chart](<my images/chart 1.png>)'],
    ['an absolute Windows image path', '![pic](C:\\Users\\ann\\pic.png)'],
    ['a web image with a title', '![logo](https://example.com/logo.png "Logo")'],
    ['a fence with its language', '```python\nprint("hi")\n\n# comment\n```'],
    ['a fence around backquotes', '````\n```\ninner\n```\n````'],
    ['a tilde fence', '~~~js\nlet a;\n~~~'],
    ['an aligned table', '```\nName  Age\nTom   20\n```'],
    ['a nested bullet list', '- one\n- two\n  - nested\n    - deeper\n- three'],
    ['other bullets', '* star\n* star\n\n+ plus'],
    ['a nested ordered list', '1. first\n2. second\n   1. inner\n3. third'],
    ['an ordered list from 3 with parentheses', '3) three\n4) four'],
    ['a loose list', '- one\n\n- two'],
    ['tasks', '- [ ] open\n- [x] done\n  - [ ] nested'],
    ['a quote of two lines', '> first\n> second'],
    ['a nested quote with a list', '> quoted\n>\n> > inner\n>\n> - item'],
    ['a table with alignment and a bar in a cell', '| a | b | c |\n| :--- | ---: | :---: |\n| 1 \\| 2 | x | y |'],
    ['formulas', 'Inline $x^2$ here.\n\n$$\n\\frac{a}{b}\n$$'],
    ['escapes and entities of the source', '1986\\. a \\*b\\* \\# &copy; &amp; \\\\'],
    ['a reference link, full and short', 'See [the docs][docs] and [Home].\n\n[docs]: https://example.com/docs\n[home]: ./README.md'],
    ['an autolink and a bare address', '<https://example.com/a> and https://example.com/b'],
    ['raw inline HTML', 'Press <kbd>Ctrl</kbd>+<kbd>S</kbd> to <mark class="x">save</mark>.'],
    ['a rule', 'above\n\n---\n\nbelow'],
    ['text that looks like Markdown mid-line', '2*3*4 and snake_case, a | b, 5 - 3, #tag, 3.14, x < y'],
  ])('%s', (_name, markdown) => {
    // Reference definitions are no block of their own; they stay in the text around the blocks.
    const definitions = markdown.indexOf('\n\n[');
    const blocks = definitions === -1 ? markdown : markdown.slice(0, definitions);
    expect(throughRichView(markdown)).toBe(blocks);
  });
});

describe('HTML from the rich view converts by the rules of the rich editor', () => {
  it.each([
    [
      'a heading keeps one blank after the skipped permalink',
      '<h1 id="title"><a class="header-anchor" href="#title" aria-hidden="true">#</a> Title</h1>',
      '# Title',
    ],
    ['typed 2*3*4 stays unescaped', '<p>2*3*4</p>', '2*3*4'],
    [
      'a table gets its separator and bars inside cells a backslash',
      '<table><thead><tr><th>a</th><th>b</th></tr></thead><tbody><tr><td>x|y</td><td>z</td></tr></tbody></table>',
      '| a | b |\n| --- | --- |\n| x\\|y | z |',
    ],
    ['a table without header cells has no separator', '<table><tr><td>a</td><td>b</td></tr></table>', '| a | b |'],
    ['an edited inline formula comes back from its source', '<p>so <span data-latex="x^2">x2 edited</span></p>', 'so $x^2$'],
    ['a display formula from its source', '<div data-latex="a+b" class="katex-block">drawn</div>', '$$\na+b\n$$'],
    ['a formula block put in by a command', '<pre class="math-block">$$\n\n$$</pre>', '$$\n\n$$'],
    ['a line break typed with Enter', '<p>one<br>two</p>', 'one\ntwo'],
    ['the renderer\'s line break after a break element is not a second one', '<p>one<br />\ntwo</p>', 'one\ntwo'],
    ['paragraphs put side by side stay apart', '<p>one</p><p>two</p>', 'one\n\ntwo'],
    ['non-breaking spaces become blanks', '<p>a&nbsp;b</p>', 'a b'],
    ['b, i, s and a link without target', '<p><b>x</b><i>y</i><s>z</s><a>w</a></p>', '**x***y*~~z~~[w]()'],
    ['an image without attributes', '<p><img></p>', '![]()'],
    ['an empty emphasis leaves nothing', '<p>a<strong></strong>b</p>', 'ab'],
    ['a check box at the start of a paragraph makes a task', '<p><input type="checkbox" disabled> buy</p>', '- [ ] buy'],
    ['a ticked one', '<p><input type="checkbox" checked> done</p>', '- [x] done'],
    ['a quote put in by a command around a paragraph\'s text', '<blockquote>said<br>twice</blockquote>', '> said\n> twice'],
    ['the web view\'s styling spans carry nothing', '<p><span style="color: red">plain</span> text</p>', 'plain text'],
    [
      'footnotes at the end become definitions',
      '<p>a<sup class="footnote-ref"><a href="#fn1" id="fnref1">[1]</a></sup></p><hr class="footnotes-sep"><section class="footnotes"><ol class="footnotes-list"><li id="fn1" class="footnote-item"><p>note <a href="#fnref1" class="footnote-backref">↩︎</a></p></li></ol></section>',
      'a[^1]\n\n[^1]: note',
    ],
    ['an escape whose character was replaced is plain text again', '<p><span data-md="\\*" data-md-text="*">+x</span></p>', '+x'],
    ['text typed beside an escape leaves the escape as written', '<p><span data-md="\\*" data-md-text="*">*x</span></p>', '\\*x'],
  ])('%s', (_name, html, markdown) => {
    expect(htmlToMarkdown(html).trimEnd()).toBe(markdown);
  });
});

describe('typed text is escaped only where it would change what the line is', () => {
  it.each([
    ['# not a heading', '\\# not a heading'],
    ['###### six', '\\###### six'],
    ['- not a list', '\\- not a list'],
    ['* nor this', '\\* nor this'],
    ['+ nor this', '\\+ nor this'],
    ['12. not numbered', '12\\. not numbered'],
    ['3) nor this', '3\\) nor this'],
    ['> not a quote', '\\> not a quote'],
    ['```not a fence', '\\```not a fence'],
    ['===', '\\==='],
    ['- - -', '\\- - -'],
    ['a <b> tag', 'a \\<b> tag'],
    ['a \\* kept', 'a \\\\* kept'],
    ['#hashtag', '#hashtag'],
    ['3.14 is pi', '3.14 is pi'],
    ['-5 degrees', '-5 degrees'],
    ['x < y and a_b_c', 'x < y and a_b_c'],
    ['C:\\Users\\ann', 'C:\\Users\\ann'],
  ])('%s', (typed, markdown) => {
    const paragraph = document.createElement('p');
    paragraph.textContent = typed;
    expect(htmlToMarkdown(paragraph.outerHTML)).toBe(markdown);
  });

  it('also on a line after a line break, and not inside emphasis', () => {
    expect(htmlToMarkdown('<p>first<br>- second</p>')).toBe('first\n\\- second');
    expect(htmlToMarkdown('<p><strong>1. bold</strong></p>')).toBe('**1. bold**');
  });
});
