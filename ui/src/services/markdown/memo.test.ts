import { describe, expect, it } from 'vitest';
import { duringRender, memoizeText } from './memo';

function countingUpper(minimumCapacity: number) {
  const computed: string[] = [];
  const upper = memoizeText(
    (text: string) => {
      computed.push(text);
      return text.toUpperCase();
    },
    (text) => text,
    minimumCapacity,
  );
  return { upper, computed };
}

describe('memoizeText', () => {
  it('computes each key once and forgets the least recently used beyond its capacity', () => {
    const { upper, computed } = countingUpper(2);
    expect(['a', 'b', 'a', 'c', 'a', 'b'].map((text) => upper(text))).toEqual(['A', 'B', 'A', 'C', 'A', 'B']);
    // "a" was used again before "c" arrived, so "b" was the one forgotten.
    expect(computed).toEqual(['a', 'b', 'c', 'b']);
  });

  it('keeps everything a render uses, however many, for the next render of the same text', () => {
    const { upper, computed } = countingUpper(2);
    const keys = ['a', 'b', 'c', 'd', 'e'];
    const render = () => duringRender(() => keys.map((key) => upper(key)).join(''));
    expect(render()).toBe('ABCDE');
    expect(render()).toBe('ABCDE');
    expect(render()).toBe('ABCDE');
    expect(computed).toEqual(keys);
  });

  it('shrinks again to twice what the latest render used, dropping the oldest', () => {
    const { upper, computed } = countingUpper(2);
    duringRender(() => ['a', 'b', 'c', 'd', 'e', 'f'].forEach((key) => upper(key)));
    duringRender(() => ['x', 'y'].forEach((key) => upper(key)));
    // Four entries stay: x and y, and the two most recent of the first render.
    duringRender(() => ['e', 'f', 'x', 'y', 'a'].forEach((key) => upper(key)));
    expect(computed).toEqual(['a', 'b', 'c', 'd', 'e', 'f', 'x', 'y', 'a']);
  });

  it('counts a nested render as part of the one around it', () => {
    const { upper, computed } = countingUpper(1);
    const render = () => duringRender(() => ['a', duringRender(() => upper('b')), upper('c')].join(''));
    duringRender(() => upper('a'));
    expect(render()).toBe('aBC');
    expect(render()).toBe('aBC');
    expect(computed).toEqual(['a', 'b', 'c']);
  });
});
