import { describe, expect, it } from 'vitest';
import { extractOutline } from './outline';

describe('extractOutline', () => {
  it('lists "#" headings with level, trimmed text and 1-based line', () => {
    const text = ['# Title', 'text', '##   Two **bold** ##  ', '###### Six', '```', '# comment', '```'].join('\n');
    expect(extractOutline(text)).toEqual([
      { level: 1, text: 'Title', line: 1 },
      { level: 2, text: 'Two **bold** ##', line: 3 },
      { level: 6, text: 'Six', line: 4 },
      { level: 1, text: 'comment', line: 6 },
    ]);
  });

  it.each([
    { name: 'seven "#"', line: '#######  x' },
    { name: 'no blank after "#"', line: '#x' },
    { name: 'an indented "#"', line: ' # x' },
    { name: 'nothing after the blank', line: '#' },
    { name: 'an underlined heading', line: 'Title\n=====' },
  ])('ignores $name', ({ line }) => {
    expect(extractOutline(line)).toEqual([]);
  });

  it('reads Windows line endings', () => {
    expect(extractOutline('# A\r\n\r\n## B\r\n')).toEqual([
      { level: 1, text: 'A', line: 1 },
      { level: 2, text: 'B', line: 3 },
    ]);
  });
});
