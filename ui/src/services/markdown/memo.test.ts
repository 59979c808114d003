import { describe, expect, it } from 'vitest';
import { memoizeText } from './memo';

describe('memoizeText', () => {
  it('computes each key once and forgets the least recently used beyond its capacity', () => {
    const computed: string[] = [];
    const upper = memoizeText(
      (text: string) => {
        computed.push(text);
        return text.toUpperCase();
      },
      (text) => text,
      2,
    );
    expect(['a', 'b', 'a', 'c', 'a', 'b'].map((text) => upper(text))).toEqual(['A', 'B', 'A', 'C', 'A', 'B']);
    // "a" was used again before "c" arrived, so "b" was the one forgotten.
    expect(computed).toEqual(['a', 'b', 'c', 'b']);
  });
});
