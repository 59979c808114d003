import { describe, expect, it } from 'vitest';
import { MarkdownService, parseMarkdown } from './markdownService';
import { htmlToElement } from './testDom';

describe('headings', () => {
  it('gets ids from the text, numbering repeats, with a hidden "#" link first', () => {
    const root = htmlToElement(parseMarkdown('# Intro\n\n# Intro\n\n## Hello  World\n\n### 标题'));
    const headings = [...root.querySelectorAll('h1, h2, h3')];
    expect(headings.map((heading) => heading.id)).toEqual(['intro', 'intro-1', 'hello-world', encodeURIComponent('标题')]);
    expect(parseMarkdown('# Intro')).toBe(
      '<h1 id="intro" tabindex="-1"><a class="header-anchor" href="#intro" aria-hidden="true">#</a> Intro</h1>\n',
    );
  });

  it('numbers repeats afresh for every render', () => {
    parseMarkdown('# Intro');
    expect(htmlToElement(parseMarkdown('# Intro')).querySelector('h1')?.id).toBe('intro');
  });
});

describe('task lists', () => {
  it('marks items and the list, with disabled check boxes', () => {
    const root = htmlToElement(parseMarkdown('- [ ] open\n- [x] done\n- [X] also done\n- plain'));
    expect(root.querySelector('ul')?.classList.contains('contains-task-list')).toBe(true);
    const boxes = [...root.querySelectorAll<HTMLInputElement>('li.task-list-item > input.task-list-item-checkbox')];
    expect(boxes.map((box) => [box.type, box.disabled, box.checked])).toEqual([
      ['checkbox', true, false],
      ['checkbox', true, true],
      ['checkbox', true, true],
    ]);
    expect(root.querySelectorAll('label')).toHaveLength(0);
  });
});

describe('renderer options', () => {
  it.each([
    { name: 'raw HTML passes through', markdown: '<div class="note">hi</div>', html: '<div class="note">hi</div>' },
    { name: 'single line breaks become XHTML breaks', markdown: 'a\nb', html: '<p>a<br />\nb</p>\n' },
    { name: 'typographic quotes', markdown: '"quote" -- (c)', html: '<p>“quote” – ©</p>\n' },
    {
      name: 'bare URLs become links',
      markdown: 'see https://example.org',
      html: '<p>see <a href="https://example.org">https://example.org</a></p>\n',
    },
  ])('$name', ({ markdown, html }) => {
    expect(parseMarkdown(markdown)).toBe(html);
  });

  it('renders footnotes', () => {
    const root = htmlToElement(parseMarkdown('text[^1]\n\n[^1]: the note'));
    expect(root.querySelector('sup.footnote-ref a')?.getAttribute('href')).toBe('#fn1');
    expect(root.querySelector('section.footnotes li#fn1')?.textContent).toContain('the note');
  });
});

describe('formatting helpers', () => {
  it.each([
    [MarkdownService.formatHeading(3, 'T'), '### T'],
    [MarkdownService.formatBold('b'), '**b**'],
    [MarkdownService.formatItalic('i'), '*i*'],
    [MarkdownService.formatStrikethrough('s'), '~~s~~'],
    [MarkdownService.formatInlineCode('c'), '`c`'],
    [MarkdownService.formatCodeBlock('x = 1', 'py'), '```py\nx = 1\n```'],
    [MarkdownService.formatCodeBlock('x'), '```\nx\n```'],
    [MarkdownService.formatQuote('q'), '> q'],
    [MarkdownService.formatUnorderedList(['a', 'b']), '- a\n- b'],
    [MarkdownService.formatOrderedList(['a', 'b']), '1. a\n2. b'],
    [MarkdownService.formatTaskList([{ text: 'a', checked: true }, { text: 'b', checked: false }]), '- [x] a\n- [ ] b'],
    [MarkdownService.formatLink('t', 'u'), '[t](u)'],
    [MarkdownService.formatImage('a', 's'), '![a](s)'],
    [MarkdownService.formatTable(['A', 'B'], [['1', '2']]), '| A | B |\n| --- | --- |\n| 1 | 2 |'],
    [MarkdownService.formatHorizontalRule(), '---'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});
