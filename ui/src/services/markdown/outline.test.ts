import { describe, expect, it } from 'vitest';
import { extractOutline } from './outline';

describe('extractOutline', () => {
  it('lists "#" and underlined headings with their level, shown text and 1-based line', () => {
    const text = [
      '# Title',
      'text',
      '##   Two **bold** ##  ',
      '###### Six',
      '',
      'Underlined',
      '==========',
      '',
      'Also underlined',
      '---',
      '',
      '```',
      '# comment',
      '```',
    ].join('\n');
    expect(extractOutline(text)).toEqual([
      { level: 1, text: 'Title', line: 1 },
      { level: 2, text: 'Two bold', line: 3 },
      { level: 6, text: 'Six', line: 4 },
      { level: 1, text: 'Underlined', line: 6 },
      { level: 2, text: 'Also underlined', line: 9 },
    ]);
  });

  it.each([
    ['a badge after the name', '# uuid [![CI](https://github.com/x/uuid/workflows/CI/badge.svg)](https://github.com/x/uuid/actions)', 'uuid'],
    ['inline code', '## `Bench`', 'Bench'],
    ['struck-through text', '### ~~uuid.v8()~~', 'uuid.v8()'],
    ['closing hashes', '## Heading ##', 'Heading'],
    ['a link and emphasis', '# See [the *guide*](guide.md) _now_', 'See the guide now'],
    ['a reference link', '# A [ref] link\n\n[ref]: https://example.com', 'A ref link'],
    ['escapes and entities', '# 1986\\. \\*kept\\* &amp; &copy;', '1986. *kept* & ©'],
    ['raw HTML', '# Name <img src="logo.png"> <sub>tag</sub>', 'Name tag'],
    ['a formula', '# Energy $E=mc^2$', 'Energy E=mc^2'],
    ['a footnote mark', '# Claim[^1]\n\n[^1]: source', 'Claim'],
    ['an underlined heading over two lines', 'First line\nsecond **line**\n===', 'First line second line'],
    ['a picture alone, by its description', '# ![Project logo](logo.png)', 'Project logo'],
  ])('shows a heading with %s as rendered', (_, text, shown) => {
    expect(extractOutline(text).map((item) => item.text)).toEqual([shown]);
  });

  it.each([
    ['seven "#"', '#######  x'],
    ['no blank after "#"', '#x'],
    ['a "#" indented as code', '    # x'],
    ['nothing after the blank', '#'],
    ['a "#" line in a fenced code block', '```\n# x\n```'],
    ['a "#" line in a display formula', '$$\n# x\n$$'],
    ['front matter that looks underlined', '---\ntitle: Notes\n---\n\nText'],
    ['an underline after a list item', '- item\n---'],
  ])('finds no heading in %s', (_, text) => {
    expect(extractOutline(text)).toEqual([]);
  });

  it('keeps line numbers after front matter, Windows line endings and nested headings', () => {
    expect(extractOutline('---\ntitle: x\n---\r\n# A\r\n\r\n> ## Quoted\r\n\r\n - ### In a list\r\n   # Indented\r\n')).toEqual([
      { level: 1, text: 'A', line: 4 },
      { level: 2, text: 'Quoted', line: 6 },
      { level: 3, text: 'In a list', line: 8 },
      { level: 1, text: 'Indented', line: 9 },
    ]);
  });
});
