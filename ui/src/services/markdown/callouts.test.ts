import { describe, expect, it } from 'vitest';
import { htmlToMarkdown } from './htmlToMarkdown';
import { parseMarkdown } from './markdownService';
import { createRichRenderer } from './renderer';
import { sanitizeRenderedHtml } from './sanitize';
import { htmlToElement } from './testDom';

/** The kind of the callout a text renders as, its title and the text after the title; null for a plain quote. */
function callout(text: string) {
  const root = htmlToElement(sanitizeRenderedHtml(parseMarkdown(text)));
  const quote = root.querySelector('blockquote');
  const kind = [...(quote?.classList ?? [])].find((name) => name.startsWith('markdown-alert-'));
  if (!quote || !kind) return null;
  const title = quote.querySelector('.markdown-alert-title');
  const body = quote.cloneNode(true) as Element;
  body.querySelector('.markdown-alert-title')?.remove();
  return { kind: kind.slice('markdown-alert-'.length), title: title?.textContent, body: body.textContent!.trim() };
}

describe('callouts', () => {
  it.each([
    ['> [!NOTE]\n> Read this.', 'note', 'Note'],
    ['> [!TIP]\n> Read this.', 'tip', 'Tip'],
    ['> [!IMPORTANT]\n> Read this.', 'important', 'Important'],
    ['> [!WARNING]\n> Read this.', 'warning', 'Warning'],
    ['> [!CAUTION]\n> Read this.', 'caution', 'Caution'],
    ['> [!note]   \n> Read this.', 'note', 'Note'],
    ['>[!Warning]\n>Read this.', 'warning', 'Warning'],
    ['> [!TIP]\n>\n> Read this.', 'tip', 'Tip'],
    ['- item\n\n  > [!NOTE]\n  > Read this.', 'note', 'Note'],
  ])('%j renders as a %s callout', (text, kind, title) => {
    expect(callout(text)).toEqual({ kind, title, body: 'Read this.' });
  });

  it.each([
    ['an unknown kind', '> [!DANGER]\n> Read this.'],
    ['text after the marker on its line', '> [!NOTE] Read this.'],
    ['the marker on a later line', '> Read this.\n> [!NOTE]'],
    ['an escaped marker', '> \\[!NOTE]\n> Read this.'],
    ['the marker alone', '> [!NOTE]'],
    ['a marker that a definition makes a link', '> [!NOTE]\n> Read this.\n\n[!note]: https://example.com'],
    ['no quote', '[!NOTE]\nRead this.'],
  ])('%s stays a plain quote or paragraph', (_, text) => {
    expect(callout(text)).toBeNull();
    expect(parseMarkdown(text)).not.toContain('markdown-alert');
  });

  it('keeps what follows the title as any quote does: emphasis, more paragraphs, lists', () => {
    const root = htmlToElement(sanitizeRenderedHtml(parseMarkdown('> [!IMPORTANT]\n> *Now*\n>\n> - one\n> - two')));
    expect(root.querySelector('blockquote.markdown-alert-important em')?.textContent).toBe('Now');
    expect(root.querySelectorAll('blockquote li')).toHaveLength(2);
  });

  it.each([
    '> [!NOTE]\n> Read this.',
    '> [!note]   \n> Read *this*.',
    '>[!Warning]\n>Read this.',
    '> [!TIP]\n>\n> Read this.',
  ])('in the rich view, converts back to its marker as written: %j', (text) => {
    const md = createRichRenderer();
    const markdown = htmlToMarkdown(sanitizeRenderedHtml(md.render(text)));
    // The quote's own marks ("> ") are written in one form; the callout's marker keeps its spelling and blanks.
    const marker = /\[![A-Za-z]+\][ \t]*/.exec(text)![0];
    expect(markdown.split('\n')[0]).toBe(`> ${marker}`);
    expect(md.render(markdown)).toContain('markdown-alert');
  });
});
