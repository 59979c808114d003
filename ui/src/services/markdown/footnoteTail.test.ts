import MarkdownIt from 'markdown-it';
import footnote from 'markdown-it-footnote';
import { describe, expect, it } from 'vitest';
import { footnoteTailInLinearTime } from './footnoteTail';

const FOOTNOTES = [
  'Text with a note[^a], a second use[^a], an inline one^[inline **note**] and another[^b].',
  'A reference to nothing[^missing].',
  '',
  '[^a]: First paragraph of a.',
  '',
  '    Second paragraph of a.',
  '',
  '[^b]: ```',
  '    code ends the note',
  '    ```',
  '',
  '[^unused]: Defined and never referenced.',
  '',
  '> quoted text[^c]',
  '',
  '[^c]: - a list',
  '    - in a note',
].join('\n');

describe('footnotes in linear time', () => {
  it.each([
    { name: 'a mix of footnote kinds', markdown: FOOTNOTES },
    { name: 'no footnotes', markdown: '# Title\n\ntext' },
    { name: 'many footnotes', markdown: Array.from({ length: 30 }, (_, i) => `p${i}[^${i}]\n\n[^${i}]: n${i}`).join('\n\n') },
  ])('produce what the plugin produces for $name', ({ markdown }) => {
    const plugin = new MarkdownIt().use(footnote);
    const ours = new MarkdownIt().use(footnote);
    footnoteTailInLinearTime(ours);
    expect(ours.render(markdown)).toBe(plugin.render(markdown));
  });
});
