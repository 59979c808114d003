import { describe, expect, it } from 'vitest';
import { parseMarkdown } from '../../services/markdown/markdownService';
import { assetLink, assetsFolderOf } from './pictureFiles';

describe('where pictures go', () => {
  it.each([
    ['/home/ann/notes/day.md', '/home/ann/notes/assets'],
    ['C:\\Users\\ann\\day.md', 'C:\\Users\\ann\\assets'],
    ['notes/day.md', 'notes/assets'],
    ['day.md', './assets'],
  ])('beside %s: %s', (document, folder) => {
    expect(assetsFolderOf(document)).toBe(folder);
  });

  it.each([
    ['plain.png', 'assets/plain.png'],
    ['My Photo (1).png', 'assets/My%20Photo%20%281%29.png'],
    ['100%.png', 'assets/100%25.png'],
    ['图 1.png', 'assets/图%201.png'],
  ])('%s is linked as %s, and the link finds the file again', (name, link) => {
    expect(assetLink(name)).toBe(link);
    const src = new DOMParser().parseFromString(parseMarkdown(`![x](${link})`, '/notes/day.md'), 'text/html').querySelector('img')!.getAttribute('src')!;
    expect(decodeURIComponent(src)).toContain(`/notes/assets/${name}`);
  });
});
