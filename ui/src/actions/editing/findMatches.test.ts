import { describe, expect, it } from 'vitest';
import { findMatches, nextMatchIndex, previousMatchIndex, replaceAllMatches, replaceMatch } from './findMatches';

const plain = { caseSensitive: false, wholeWord: false };
const wholeWord = { caseSensitive: false, wholeWord: true };

describe('findMatches', () => {
  it.each([
    ['overlapping matches are all found', 'aaaa', 'aa', plain, [0, 1, 2]],
    ['case is ignored by default', 'Cat cat CAT', 'cAt', plain, [0, 4, 8]],
    ['case counts when asked', 'Cat cat CAT', 'cat', { caseSensitive: true, wholeWord: false }, [4]],
    ['an empty query finds nothing', 'abc', '', plain, []],
    ['a query longer than the text finds nothing', 'ab', 'abc', plain, []],
    ['whole words skip longer words and "_" joins', 'cats _cat cat, cat', 'cat', wholeWord, [10, 15]],
    ['whole words end at CJK characters', '猫cat猫 xcat', 'cat', wholeWord, [1]],
    ['digits belong to words', 'cat1 1cat cat', 'cat', wholeWord, [10]],
    ['whole words at both ends of the text', 'cat', 'cat', wholeWord, [0]],
    ['offsets stay right after a character whose lower case is longer', 'İx ab AB', 'ab', plain, [3, 6]],
    ['CJK text', '中文中文', '中文', plain, [0, 2]],
  ])('%s', (_, text, query, options, matches) => {
    expect(findMatches(text, query, options)).toEqual(matches);
  });
});

describe('replacing', () => {
  it('replaces one match, the second of three', () => {
    const text = 'one two one two one';
    const [, second] = findMatches(text, 'one', plain);
    expect(replaceMatch(text, second, 3, '1')).toBe('one two 1 two one');
  });

  it.each([
    ['overlapping matches: each replaced one hides the next', 'aaaa', 'aa', 'b', 'bb', 2],
    ['an odd run of overlaps', 'aaaaa', 'aa', 'X', 'XXa', 2],
    ['a replacement that holds the query', 'a.a', 'a', 'aa', 'aa.aa', 2],
    ['a longer, CJK replacement', 'x y x', 'x', '替换', '替换 y 替换', 2],
    ['nothing found', 'abc', 'z', 'q', 'abc', 0],
    ['an empty replacement deletes', 'a-b-c', '-', '', 'abc', 2],
  ])('replaces all: %s', (_, text, query, replacement, result, replaced) => {
    const matches = findMatches(text, query, plain);
    expect(replaceAllMatches(text, matches, query.length, replacement)).toEqual({ text: result, replaced });
  });
});

describe('stepping through matches', () => {
  it.each([
    [0, 3, 1, 2],
    [2, 3, 0, 1],
    [-1, 3, 0, 2],
    [0, 1, 0, 0],
    [-1, 0, -1, -1],
  ])('from %i of %i: next %i, previous %i', (current, count, next, previous) => {
    expect([nextMatchIndex(current, count), previousMatchIndex(current, count)]).toEqual([next, previous]);
  });
});
