import { describe, expect, it } from 'vitest';
import { createPieceRenderer, diffPieces, renderPieces } from './blockRendering';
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

/** A long text of the kinds of blocks a writer keeps: prose, headings, lists, quotes, formulas, code and tables. */
const LONG = Array.from({ length: 12 }, (_, i) =>
  [
    `## Part ${i % 4}`,
    '',
    `Prose of part ${i} with *emphasis* and a [link](b.md).`,
    'A second line of the same paragraph.',
    '',
    '- item one',
    '- item two',
    '',
    `> quoted ${i}`,
    '',
    i % 2 ? '$$\nx^2\n$$' : '```js\nlet a = 1;\n\nlet b = 2;\n```',
    '',
    '| a | b |\n|---|---|\n| 1 | 2 |',
    '',
    `Closing words ${i}.`,
    '',
  ].join('\n'),
).join('\n');

/** A deterministic series of numbers in [0, 1). */
function numbers(seed: number) {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// What a writer types, including what can open a block over everything after it or tie distant blocks together.
const TYPED = ['\t', '\n- a\n', '  - b', '\n    code\n', 'a', 'word ', '\n', '\n\n', '# ', '- ', '1. ', '  ', '    ', '```', '$$', '> ', '| x |', '---', '===', '<div>', '</div>', '<!--', '[^1]', '\n[^1]: note\n', '[r]', '\n[r]: /u\n', '*'];

describe('rendering changed texts again', () => {
  /** Renders each text in turn as the preview does, applying each patch to what it shows. */
  function follow(texts: string[], documentPath = '') {
    const render = createPieceRenderer(md);
    let shown: string[] = [];
    return texts.map((text) => {
      const patch = render({ text, documentPath });
      shown = patch.replacesAll ? patch.inserted : [...shown.slice(0, patch.start), ...patch.inserted, ...shown.slice(patch.start + patch.removed)];
      return shown;
    });
  }

  it.each([...Object.entries(DOCUMENTS), ['a long text', LONG]])('always shows exactly the whole rendering, in its pieces: %s', (_, start) => {
    const next = numbers(start.length + 1);
    const texts = [start];
    for (let step = 0; step < 150; step += 1) {
      const text = texts.at(-1)!;
      const at = Math.floor(next() * (text.length + 1));
      texts.push(
        next() < 0.3
          ? text.slice(0, at) + text.slice(at + 1 + Math.floor(next() * 6))
          : text.slice(0, at) + TYPED[Math.floor(next() * TYPED.length)] + text.slice(at),
      );
    }
    follow(texts).forEach((shown, index) => expect(shown, `after edit ${index}`).toEqual(renderPieces(md, texts[index])));
  }, 60_000);

  it('parses only the blocks around a change within a paragraph or a list item', () => {
    const parsed: number[] = [];
    const counting = createMarkdownRenderer();
    const parse = counting.parse.bind(counting);
    counting.parse = (text, env) => {
      parsed.push(text.split('\n').length);
      return parse(text, env);
    };
    const render = createPieceRenderer(counting);
    let text = LONG;
    render({ text, documentPath: '' });
    for (const [after, typed] of [['Closing words 5', '!'], ['Prose of part 7', ' more'], ['- item two', ', three']]) {
      text = text.replace(after, after + typed);
      render({ text, documentPath: '' });
    }
    expect(parsed[0]).toBe(LONG.split('\n').length);
    expect(Math.max(...parsed.slice(1))).toBeLessThan(12);
  });
});
