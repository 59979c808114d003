import MarkdownIt, { type MarkdownIt as Renderer } from 'markdown-it';
import anchor from 'markdown-it-anchor';
import { describe, expect, it } from 'vitest';
import { headingAnchors } from './headingAnchors';

const PERMALINK = { placement: 'before', symbol: '#' } as const;

function withPlugin(): Renderer {
  return new MarkdownIt().use(anchor, { permalink: anchor.permalink.ariaHidden(PERMALINK) });
}

function withOurs(): Renderer {
  const md = new MarkdownIt();
  headingAnchors(md, PERMALINK);
  return md;
}

const headings = (titles: string[]) => titles.map((title) => `## ${title}`).join('\n\n');

/** Titles drawn from a few slugs and their numbered forms, so repeats and collisions with suffixes are frequent. */
function randomTitles(seed: number, count: number): string[] {
  const words = ['a', 'a-1', 'a-2', 'a-1-1', 'b', 'A', ' a ', 'b-1', 'a 1'];
  let state = seed;
  return Array.from({ length: count }, () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return words[state % words.length];
  });
}

describe('heading anchors', () => {
  it.each([
    { name: 'distinct titles', titles: ['Intro', 'Hello  World', '标题', 'C++ & `code`'] },
    { name: 'one title repeated', titles: ['Intro', 'Intro', 'Intro'] },
    { name: 'a title that looks like a numbered repeat, before the repeats', titles: ['a-1', 'a', 'a', 'a'] },
    { name: 'a title that looks like a numbered repeat, after them', titles: ['a', 'a', 'a-1', 'a', 'a-1'] },
    { name: 'titles differing only in case and space', titles: ['A b', 'a  b', ' a b ', 'a-b'] },
    { name: 'an empty title', titles: ['', '', 'x'] },
    { name: 'many random collisions', titles: randomTitles(7, 300) },
  ])('are the plugin\'s, character for character, for $name', ({ titles }) => {
    const markdown = `${headings(titles)}\n\n# *emphasis* in a title\n\nSetext\n===\n`;
    expect(withOurs().render(markdown)).toBe(withPlugin().render(markdown));
  });

  it('number a title repeated thousands of times in order', () => {
    const ids = [...withOurs().render(headings(Array(2000).fill('Same'))).matchAll(/ id="([^"]+)"/g)].map((match) => match[1]);
    expect(ids.slice(0, 3)).toEqual(['same', 'same-1', 'same-2']);
    expect(ids.at(-1)).toBe('same-1999');
    expect(new Set(ids).size).toBe(2000);
  });
});
