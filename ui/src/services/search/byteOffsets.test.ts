import { describe, expect, it } from 'vitest';
import { markByteRange } from './byteOffsets';

describe('markByteRange', () => {
  it.each([
    { name: 'ASCII', line: 'say HELLO', start: 4, end: 9, marked: ['say ', 'HELLO', ''] },
    { name: 'two Chinese characters before the match', line: '中文abc', start: 6, end: 9, marked: ['中文', 'abc', ''] },
    { name: 'a Chinese match between ASCII', line: 'a中文b', start: 1, end: 7, marked: ['a', '中文', 'b'] },
    { name: 'an emoji (two UTF-16 units) before the match', line: '😀 x', start: 5, end: 6, marked: ['😀 ', 'x', ''] },
    { name: 'accented letters', line: 'Ärger ärger', start: 7, end: 13, marked: ['Ärger ', 'ärger', ''] },
    { name: 'an empty match inside the line', line: 'abc', start: 1, end: 1, marked: ['a', '', 'bc'] },
  ])('marks exactly the matched characters: $name', ({ line, start, end, marked }) => {
    const { before, match, after } = markByteRange(line, start, end)!;
    expect([before, match, after]).toEqual(marked);
  });

  it.each([
    { name: 'the start at the end of the line', line: 'abc', start: 3, end: 3 },
    { name: 'the start beyond the end', line: 'abc', start: 7, end: 9 },
    { name: 'the end beyond the line', line: '中文abc', start: 6, end: 10 },
    { name: 'the start after the end', line: 'abcdef', start: 4, end: 2 },
    { name: 'an offset inside a Chinese character', line: '中文abc', start: 1, end: 3 },
    { name: 'an offset between the halves of an emoji', line: '😀x', start: 2, end: 5 },
    { name: 'an empty line', line: '', start: 0, end: 0 },
  ])('leaves the line unmarked for $name', ({ line, start, end }) => {
    expect(markByteRange(line, start, end)).toBeNull();
  });
});
