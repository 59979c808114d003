import { afterEach, describe, expect, it } from 'vitest';
import { laidOutText, layOutAround, NEAR_CLASS, sizeGroups, SIZED_CLASS } from './groupLayout';

afterEach(() => document.body.replaceChildren());

/** A region of `count` groups of two paragraphs each, "g<group>p<paragraph>". */
function region(count: number) {
  const root = document.createElement('div');
  for (let group = 0; group < count; group += 1) {
    const holder = document.createElement('div');
    holder.className = 'rich-blocks';
    for (let paragraph = 0; paragraph < 2; paragraph += 1) {
      const p = document.createElement('p');
      p.textContent = `g${group}p${paragraph}`;
      holder.append(p);
    }
    root.append(holder);
  }
  document.body.append(root);
  const groups = [...root.children] as HTMLElement[];
  const text = (group: number, paragraph: number) => groups[group].children[paragraph].firstChild!;
  const near = () => groups.map((group) => (group.classList.contains(NEAR_CLASS) ? 1 : 0)).join('');
  return { root, groups, text, near };
}

describe('the groups laid out around a selection', () => {
  // [what, [start group, paragraph], [end group, paragraph], the groups laid out after]
  const cases: [string, [number, number], [number, number], string][] = [
    ['a caret in the middle', [3, 0], [3, 0], '0011100'],
    ['a caret in the first group', [0, 1], [0, 1], '1100000'],
    ['a caret in the last group', [6, 0], [6, 0], '0000011'],
    ['a selection over three groups', [2, 1], [4, 0], '0111110'],
    ['a selection over them all', [0, 0], [6, 1], '1111111'],
  ];

  it.each(cases)('%s', (_what, [startGroup, startParagraph], [endGroup, endParagraph], expected) => {
    const { groups, text, near } = region(7);
    groups.forEach((group) => group.classList.add(NEAR_CLASS));
    const range = document.createRange();
    range.setStart(text(startGroup, startParagraph), 1);
    range.setEnd(text(endGroup, endParagraph), 2);
    layOutAround(groups, range);
    expect(near()).toBe(expected);
  });

  it('follows the selection when it moves', () => {
    const { groups, text, near } = region(7);
    const range = document.createRange();
    range.setStart(text(1, 0), 0);
    layOutAround(groups, range);
    range.setStart(text(5, 0), 0);
    layOutAround(groups, range);
    expect(near()).toBe('0000111');
  });

  it('a selection over the whole region lays out every group', () => {
    const { root, groups, near } = region(4);
    const range = document.createRange();
    range.selectNodeContents(root);
    layOutAround(groups, range);
    expect(near()).toBe('1111');
  });
});

describe('the groups of a region', () => {
  it('are not sized while the region is not laid out, so none stands at a height of nothing', () => {
    const { root, groups } = region(3);
    sizeGroups(root, groups);
    expect(groups.filter((group) => group.classList.contains(SIZED_CLASS) || group.style.length > 0)).toEqual([]);
  });

  it('are all read for the text, and only those laid out before stay so', () => {
    const { root, groups, text, near } = region(5);
    const range = document.createRange();
    range.setStart(text(0, 0), 0);
    layOutAround(groups, range);
    const seen: string[] = [];
    // jsdom has no innerText: the text is read with the groups as they stand at that moment.
    Object.defineProperty(root, 'innerText', { get: () => (seen.push(near()), root.textContent) });
    expect(laidOutText(root, groups)).toBe(root.textContent);
    expect(seen).toEqual(['11111']);
    expect(near()).toBe('11000');
  });
});
