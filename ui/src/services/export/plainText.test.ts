import { describe, expect, it } from 'vitest';
import { markdownToPlainText } from './plainText';

describe('plain-text export', () => {
  it.each([
    ['headings and emphasis', '# Title\n\nSome **bold**, *italic* and ~~struck~~ words.', 'Title\n\nSome bold, italic and struck words.'],
    ['a fenced block goes whole', 'before\n```js\nconst a = 1;\n```\nafter', 'before\n\nafter'],
    ['inline code keeps its text', 'run `npm ci` first', 'run npm ci first'],
    ['an image becomes its text, a link its label', '![a cat](img/cat.png) and [the site](https://example.org)', 'a cat and the site'],
    ['a hash and a space go wherever they stand', 'C# is fun', 'Cis fun'],
    ['quotes, bullets and numbers at line starts', '> quoted\n- one\n* two\n+ three\n12. twelve', 'quoted\none\ntwo\nthree\ntwelve'],
    ['marks inside a line stay', 'a - b * c + d 3. e', 'a - b * c + d 3. e'],
    ['rules go, the lines around them stay', 'a\n\n---\n\nb', 'a\n\n\n\nb'],
    ['bold does not reach across lines', '**a\nb**', '**a\nb**'],
    ['surrounding white space goes', '\n\n  text  \n\n', 'text'],
  ])('%s', (_, markdown, text) => {
    expect(markdownToPlainText(markdown)).toBe(text);
  });
});
