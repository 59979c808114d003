import { describe, expect, it } from 'vitest';
import { rowWindow } from './rowWindow';

describe('rowWindow', () => {
  it.each([
    { name: 'the top of a long list', count: 5000, scrollTop: 0, viewport: 240, window: { first: 0, end: 29 } },
    { name: 'the middle, a row cut at the top', count: 5000, scrollTop: 2410, viewport: 240, window: { first: 236, end: 270 } },
    { name: 'the end of the list', count: 5000, scrollTop: 49_760, viewport: 240, window: { first: 4971, end: 5000 } },
    { name: 'a list shorter than the viewport', count: 3, scrollTop: 0, viewport: 240, window: { first: 0, end: 3 } },
    { name: 'an empty list', count: 0, scrollTop: 0, viewport: 240, window: { first: 0, end: 0 } },
    { name: 'a scroll position left from a longer list', count: 10, scrollTop: 9000, viewport: 240, window: { first: 10, end: 10 } },
  ])('draws only the rows in view at $name', ({ count, scrollTop, viewport, window }) => {
    expect(rowWindow(count, 10, scrollTop, viewport, 5)).toEqual(window);
  });
});
