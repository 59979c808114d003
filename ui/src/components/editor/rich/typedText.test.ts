import { describe, expect, it } from 'vitest';
import { onlyKeysAdded, typeIntoEveryBlock } from '../../../testing/blockTyping';

/** A character no document here holds, so that what was typed can be told from what was written. */
const KEY = '\u2063';

const readmes = import.meta.glob<string>('../../../testing/readmes/*.md', { query: '?raw', import: 'default', eager: true });

describe('a character typed into every block changes the file by exactly those characters', () => {
  it.each([
    ['HTML comments, also where they render to nothing', '<!-- header comment -->\n# Title\n\nFirst paragraph.\n\n<!-- prettier-ignore -->\nSecond paragraph.\n'],
    ['typed punctuation', 'He said "hello" and it\'s fine... (c) 2024 -- a dash --- em +- x.\n'],
    ['hard breaks in both forms', 'one  \ntwo\\\nthree\n'],
    ['list markers, spacing and a four-space nested list', '-   item\n-   other\n    -   nested\n    -   more\n'],
    ['ordered items all numbered one', '1. first\n1. second\n1. third\n'],
    ['a table with padding and alignment', '| Name | Score |\n|:-----|------:|\n| Ann  |    10 |\n| Bob  |     7 |\n'],
    ['link and image destinations as written', 'See ![sp](my%20shot.png) and [docs](a%20b.md "T") and <https://x.org>.\n'],
    ['a fence with a spaced info string', '``` javascript\nconst a = 1;\n```\n'],
    ['a heading that looks like a list', '### 1. Small\n'],
    ['an indented code block', '    indented code\n    second line\n'],
    ['inline HTML and entities', 'Text <b>bold</b> <code>c</code> <img width="20" src="x.png"> &nbsp;&amp; <!-- note --> end.\n'],
  ])('%s', (_what, text) => {
    const { written, typed } = typeIntoEveryBlock(text, KEY);
    expect(typed).toBeGreaterThan(0);
    expect(onlyKeysAdded(text, written, KEY, typed), written).toBe(true);
  });

  // Each read-me is shown and converted whole: seconds on a busy machine.
  it.each(Object.entries(readmes))('the read-me %s', (_name, text) => {
    const { written, typed } = typeIntoEveryBlock(text, KEY);
    expect(typed).toBeGreaterThan(20);
    expect(onlyKeysAdded(text, written, KEY, typed)).toBe(true);
  }, 120_000);
});
