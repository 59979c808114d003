import { describe, expect, it } from 'vitest';
import { applyTextChange, mapOffset, textChange } from './textChange';

describe('textChange', () => {
  it.each([
    ['same text', 'abc', 'abc', { from: 3, to: 3, insert: '' }],
    ['typed in the middle', 'abc', 'abXc', { from: 2, to: 2, insert: 'X' }],
    ['deleted at the end', 'abc', 'a', { from: 1, to: 3, insert: '' }],
    ['replaced at the start', 'abc', 'Xbc', { from: 0, to: 1, insert: 'X' }],
    ['a repeated character: the change is placed as late as the common start allows', 'a b', 'a  b', { from: 2, to: 2, insert: ' ' }],
    ['everything', 'abc', 'xyz', { from: 0, to: 3, insert: 'xyz' }],
  ])('%s', (_, before, after, change) => {
    expect(textChange(before, after)).toEqual(change);
    const { from, to, insert } = change;
    expect(before.slice(0, from) + insert + before.slice(to)).toBe(after);
  });
});

describe('mapOffset', () => {
  const change = { from: 2, to: 5, insert: 'XY' };
  it.each([
    [0, 0],
    [2, 2],
    [3, 2],
    [5, 4],
    [7, 6],
  ])('%i lands at %i', (offset, mapped) => {
    expect(mapOffset(offset, change)).toBe(mapped);
  });
});

const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

describe('textChange over long texts and surrogate pairs', () => {
  it.each([
    ['a letter typed in the middle', 'one two', 'one Xtwo', { from: 4, to: 4, insert: 'X' }],
    ['a letter typed at the end', 'one', 'one!', { from: 3, to: 3, insert: '!' }],
    ['a letter typed at the start', 'one', '!one', { from: 0, to: 0, insert: '!' }],
    ['words deleted at the end', 'keep this, drop that', 'keep this', { from: 9, to: 20, insert: '' }],
    ['everything replaced', 'abc', 'xyz', { from: 0, to: 3, insert: 'xyz' }],
    ['a repeated letter doubled', 'aaa', 'aaaa', { from: 3, to: 3, insert: 'a' }],
    ['from nothing', '', 'text', { from: 0, to: 0, insert: 'text' }],
    ['to nothing', 'text', '', { from: 0, to: 4, insert: '' }],
    ['no change', 'same', 'same', { from: 4, to: 4, insert: '' }],
    // 😀 and 😁 share their first code unit, 🙂 and 😂 their second: the edit takes whole characters.
    ['an emoji changed after its shared first half', 'a😀b', 'a😁b', { from: 1, to: 3, insert: '😁' }],
    ['an emoji changed before its shared second half', 'a😂b', 'a🙂b', { from: 1, to: 3, insert: '🙂' }],
  ])('%s', (_, before, after, edit) => {
    expect(textChange(before, after)).toEqual(edit);
    expect(applyTextChange(before, edit)).toBe(after);
  });

  it.each([0, 1, 1023, 1024, 1025, 2047, 2048, 2999, 3000])('a letter typed at %i in a long run of one letter', (at) => {
    const before = 'a'.repeat(3000);
    const after = `${before.slice(0, at)}b${before.slice(at)}`;
    expect(textChange(before, after)).toEqual({ from: at, to: at, insert: 'b' });
    expect(textChange(after, before)).toEqual({ from: at, to: at + 1, insert: '' });
  });

  it('never cuts a character in two, so a posted edit stays well-formed text', () => {
    const texts = ['😀😁😂', '😀😂', '😁😁😂', 'x😀', '😀', '', '🙂😂x'];
    for (const before of texts) {
      for (const after of texts) {
        const edit = textChange(before, after);
        expect(edit.insert).not.toMatch(LONE_SURROGATE);
        expect(before.slice(edit.from, edit.to)).not.toMatch(LONE_SURROGATE);
        expect(applyTextChange(before, edit)).toBe(after);
      }
    }
  });
});
