import { describe, expect, it } from 'vitest';
import { diffPieces, renderPieces } from './blockRendering';
import { DOCUMENTS } from '../../testing/markdownSamples';
import { createMarkdownRenderer } from './renderer';

const md = createMarkdownRenderer();


describe('rendering in pieces', () => {
  it.each(Object.entries(DOCUMENTS))('joins into the whole rendering: %s', (_, text) => {
    expect(renderPieces(md, text).join('')).toBe(md.render(text));
  });

  it.each([
    ['one piece per top-level block', '# a\n\npara\n\n- x\n- y\n\n```\ncode\n```', 4],
    ['raw HTML holds the blocks it spans together', 'before\n\n<div>\n\ninside\n\n</div>\n\nafter', 3],
    ['an element left open holds everything after it', 'a\n\nb <em>open\n\nc\n\nd', 2],
    ['an open comment holds everything after it', 'a\n\n<!--\n\nb\n\nc', 2],
    ['balanced inline elements change nothing', 'a <span>x</span>\n\nb <b>y</b>\n\nc', 3],
  ])('%s', (_, text, count) => {
    expect(renderPieces(md, text)).toHaveLength(count);
  });
});

describe('diffPieces', () => {
  it.each([
    ['nothing changed', ['a', 'b', 'c'], ['a', 'b', 'c'], { start: 3, removed: 0, inserted: [] }],
    ['one piece changed', ['a', 'b', 'c'], ['a', 'B', 'c'], { start: 1, removed: 1, inserted: ['B'] }],
    ['a piece inserted', ['a', 'c'], ['a', 'b', 'c'], { start: 1, removed: 0, inserted: ['b'] }],
    ['a piece removed', ['a', 'b', 'c'], ['a', 'c'], { start: 1, removed: 1, inserted: [] }],
    ['from nothing', [], ['a', 'b'], { start: 0, removed: 0, inserted: ['a', 'b'] }],
    ['repeats at the edges', ['x', 'x'], ['x', 'x', 'x'], { start: 2, removed: 0, inserted: ['x'] }],
  ])('%s', (_, before, after, patch) => {
    expect(diffPieces(before, after)).toEqual(patch);
    const applied = [...before];
    applied.splice(patch.start, patch.removed, ...patch.inserted);
    expect(applied).toEqual(after);
  });
});
