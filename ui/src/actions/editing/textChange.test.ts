import { describe, expect, it } from 'vitest';
import { mapOffset, textChange } from './textChange';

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
