import { describe, expect, it } from 'vitest';
import { namesSameFile, normalizePath } from './samePath';

describe('paths', () => {
  it.each([
    ['./notes/a.md', 'notes/a.md'],
    ['.\\notes\\a.md', 'notes/a.md'],
    ['/home//w/./notes/../a.md', '/home/w/a.md'],
    ['C:\\Users\\w\\a.md', 'C:/Users/w/a.md'],
    ['../a.md', '../a.md'],
  ])('normalises %s to %s', (path, expected) => {
    expect(normalizePath(path)).toBe(expected);
  });

  it.each([
    { a: '/home/w/notes/a.md', b: '/home/w/notes/./a.md', same: true },
    { a: '/home/w/notes/a.md', b: './notes/a.md', same: true },
    { a: './notes/a.md', b: '/home/w/notes/a.md', same: true },
    { a: 'C:\\w\\notes\\a.md', b: '.\\notes\\a.md', same: true },
    { a: '/home/w/notes/a.md', b: '/other/notes/a.md', same: false },
    { a: '/home/w/notes/ba.md', b: './a.md', same: false },
    { a: '/home/w/notes/a.md', b: './b.md', same: false },
  ])('$a and $b name the same file: $same', ({ a, b, same }) => {
    expect(namesSameFile(a, b)).toBe(same);
  });
});
