import { describe, expect, it } from 'vitest';
import { sourceKeeper } from './keptSource';

const keepSource = (source: string, shown: string, edited: string) => sourceKeeper(source, shown)(edited);

describe('an edit of the converted text applied to the source', () => {
  // [what, source, shown (the conversion of the source), edited (the shown text after the edit), the source after the edit]
  it.each([
    ['no edit', '-   a\n-   b', '- a\n- b', '- a\n- b', '-   a\n-   b'],
    ['list markers and their spacing', '-   one\n-   two', '- one\n- two', '- oneZ\n- two', '-   oneZ\n-   two'],
    ['ordered numbering as written', '1. a\n1. b\n1. c', '1. a\n2. b\n3. c', '1. a\n2. bZ\n3. c', '1. a\n1. bZ\n1. c'],
    [
      'typographic replacements',
      'He said "hello" and it\'s fine... (c) 2024 -- a dash',
      'He said “hello” and it’s fine… © 2024 – a dash',
      'He said “hello” and it’s fine… © 2024 – a dashZ',
      'He said "hello" and it\'s fine... (c) 2024 -- a dashZ',
    ],
    ['typed right after a replaced quote', 'a "b" c', 'a “b” c', 'a “b”Z c', 'a "b"Z c'],
    ['typed right before a replaced quote', 'a "b" c', 'a “b” c', 'a “bZ” c', 'a "bZ" c'],
    ['hard breaks as written', 'one  \ntwo\\\nthree', 'one\\\ntwo\\\nthree', 'one\\\ntwoZ\\\nthree', 'one  \ntwoZ\\\nthree'],
    [
      'a table cell: padding and the alignment row kept',
      '| Name | Score |\n|:-----|------:|\n| Ann  |    10 |',
      '| Name | Score |\n| :--- | ---: |\n| Ann | 10 |',
      '| Name | Score |\n| :--- | ---: |\n| Anna | 10 |',
      '| Name | Score |\n|:-----|------:|\n| Anna  |    10 |',
    ],
    ['inline HTML and comments', 'a <b>bold</b> <!-- note --> end', 'a **bold**  end', 'a **bold**  endZ', 'a <b>bold</b> <!-- note --> endZ'],
    ['entities', 'a&nbsp;b &amp; c', 'a\u00a0b & c', 'a\u00a0b & cZ', 'a&nbsp;b &amp; cZ'],
    ['link destinations', '![sp](my%20shot.png) x', '![sp](<my shot.png>) x', '![sp](<my shot.png>) xZ', '![sp](my%20shot.png) xZ'],
    ['escapes', '### 1. Small', '### 1\\. Small', '### 1\\. Smaller', '### 1. Smaller'],
    ['a deleted word', '-   one two three', '- one two three', '- one three', '-   one three'],
    ['two edits far apart', '*   a\n*   b\n*   c', '- a\n- b\n- c', '- aX\n- b\n- cY', '*   aX\n*   b\n*   cY'],
    ['a new line in a list', '-   a\n-   b', '- a\n- b', '- a\n- new\n- b', '-   a\n- new\n-   b'],
    ['typed right after a written form', 'a (c) b', 'a © b', 'a ©® b', 'a (c)® b'],
    ['a written form typed over: the edited spot takes the converted form', 'a (c) b', 'a © b', 'a ® b', 'a ® b'],
    ['windows line ends', '-   a\r\n-   b', '- a\n- b', '- a\n- bZ', '-   a\r\n-   bZ'],
  ])('%s', (_what, source, shown, edited, expected) => {
    expect(keepSource(source, shown, edited)).toBe(expected);
  });

  it('keeps a long block\'s lines outside the edit when every line is spelled otherwise', () => {
    const rows = Array.from({ length: 3000 }, (_, at) => `|${at}|  row ${at}  |`);
    const shownRows = Array.from({ length: 3000 }, (_, at) => `| ${at} | row ${at} |`);
    const source = rows.join('\n');
    const shown = shownRows.join('\n');
    const edited = shown.replace('| row 1500 |', '| row 1500Z |');
    expect(keepSource(source, shown, edited)).toBe(source.replace('|  row 1500  |', '|  row 1500Z  |'));
  });
});
