import { describe, expect, it } from 'vitest';
import { caretPlace, countCharacters, countLines, countWords } from './textCounts';

describe('countWords', () => {
  it.each([
    { text: 'hello, 你好 123', words: 3, why: 'a word, two ideographs; the comma and digits count nothing' },
    { text: '', words: 0, why: 'empty' },
    { text: "don't stop-me now", words: 5, why: 'letter runs split at apostrophes and hyphens' },
    { text: 'Ünïcode café', words: 3, why: 'only ASCII letters make words' },
    { text: 'русский 한국어 ひらがな', words: 0, why: 'other scripts count nothing' },
    { text: '中文，标点。', words: 4, why: 'CJK punctuation counts nothing' },
    { text: 'before\n```js\nconst a = 1;\n中文\n```\nafter', words: 2, why: 'a fenced block across lines is removed' },
    { text: 'use `npm install` now', words: 2, why: 'an inline code span is removed' },
    { text: 'a `` b', words: 2, why: 'two backticks alone are no code span' },
    { text: '```\nopen fence never closed', words: 4, why: 'an unclosed fence is counted as text' },
  ])('$why', ({ text, words }) => {
    expect(countWords(text)).toBe(words);
  });
});

describe('lines and characters', () => {
  it.each([
    { text: '', lines: 1, characters: 0 },
    { text: 'one', lines: 1, characters: 3 },
    { text: 'one\n', lines: 2, characters: 4 },
    { text: 'a\r\nb', lines: 2, characters: 4 },
    { text: '𝄞 😀\n中', lines: 2, characters: 7 },
  ])('$text.length characters over $lines line(s)', ({ text, lines, characters }) => {
    expect(countLines(text)).toBe(lines);
    expect(countCharacters(text)).toBe(characters);
  });
});

describe('caretPlace', () => {
  const text = 'ab\ncd\n\nef';
  it.each([
    { offset: 0, line: 1, column: 1 },
    { offset: 2, line: 1, column: 3 },
    { offset: 3, line: 2, column: 1 },
    { offset: 5, line: 2, column: 3 },
    { offset: 6, line: 3, column: 1 },
    { offset: 7, line: 4, column: 1 },
    { offset: 9, line: 4, column: 3 },
  ])('offset $offset is line $line, column $column', ({ offset, line, column }) => {
    expect(caretPlace(text, offset)).toEqual({ line, column });
  });
});
