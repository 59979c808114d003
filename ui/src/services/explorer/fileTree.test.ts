import { describe, expect, it } from 'vitest';
import { childPath, fileIcon, findNode, isOpenable, mergeReading, nodesFor, withChildren } from './fileTree';

describe('reading a folder into nodes', () => {
  it('lists folders first, each group in name order, with paths joined by "/"', () => {
    const nodes = nodesFor('/w', [
      { name: 'Zulu.md', isDirectory: false },
      { name: 'b', isDirectory: true },
      { name: 'apple.txt', isDirectory: false },
      { name: 'a.md', isDirectory: true },
      { name: 'Beta.md', isDirectory: false },
      { name: 'C', isDirectory: true },
    ]);
    // Locale order, not code points: "Zulu.md" does not come before "apple.txt".
    expect(nodes.map((node) => node.name)).toEqual(['a.md', 'b', 'C', 'apple.txt', 'Beta.md', 'Zulu.md']);
    expect(nodes[0]).toEqual({ name: 'a.md', path: '/w/a.md', isDirectory: true, isLoaded: false, children: [] });
  });

  it.each([
    { folder: '/home/w', expected: '/home/w/x.md' },
    { folder: '/', expected: '/x.md' },
    { folder: 'C:\\', expected: 'C:\\x.md' },
    { folder: 'C:\\Users\\w', expected: 'C:\\Users\\w/x.md' },
  ])('joins $folder and a name without doubling a separator', ({ folder, expected }) => {
    expect(childPath(folder, 'x.md')).toBe(expected);
  });
});

describe('updating the tree', () => {
  const folder = (path: string, children = [] as ReturnType<typeof nodesFor>, isLoaded = false) => ({
    name: path.slice(path.lastIndexOf('/') + 1),
    path,
    isDirectory: true,
    isLoaded,
    children,
  });

  it('loads a nested folder and leaves its siblings as they were', () => {
    const deep = folder('/w/a/deep');
    const a = folder('/w/a', [deep], true);
    const ab = folder('/w/ab');
    const tree = [a, ab];
    const children = nodesFor('/w/a/deep', [{ name: 'n.md', isDirectory: false }]);

    const next = withChildren(tree, '/w/a/deep', children);
    expect(findNode(next, '/w/a/deep')).toMatchObject({ isLoaded: true, children });
    expect(next[1]).toBe(ab);
    expect(withChildren(tree, '/w/gone', children)).toEqual(tree);
  });

  it('keeps what was known below folders that are still there after a re-read', () => {
    const kept = folder('/w/a', nodesFor('/w/a', [{ name: 'x.md', isDirectory: false }]), true);
    const previous = [kept, folder('/w/old')];
    const fresh = nodesFor('/w', [
      { name: 'a', isDirectory: true },
      { name: 'new', isDirectory: true },
      { name: 'f.md', isDirectory: false },
    ]);
    const merged = mergeReading(previous, fresh);
    expect(merged.map((node) => node.path)).toEqual(['/w/a', '/w/new', '/w/f.md']);
    expect(merged[0]).toBe(kept);
    expect(merged[1].isLoaded).toBe(false);
  });
});

describe('file types', () => {
  it.each([
    ['notes.md', true, '📝'],
    ['README.MARKDOWN', true, '📝'],
    ['a.txt', true, '📄'],
    ['conf.yml', true, '⚙️'],
    ['app.tsx', true, '💻'],
    ['site.less', true, '🌐'],
    ['run.py', true, '🐍'],
    ['A.java', true, '☕'],
    ['main.go', true, '🐹'],
    ['lib.rs', true, '🦀'],
    ['x.zsh', true, '🔧'],
    ['db.sql', true, '🗄️'],
    ['Dockerfile', true, '🐳'],
    ['.gitignore', true, '📄'],
    ['.env', true, '📄'],
    ['notes.', true, '📄'],
    ['server.log', true, '📄'],
    ['Makefile', false, '📄'],
    ['photo.png', false, '📄'],
    ['archive.tar.gz', false, '📄'],
  ])('%s: openable %s, icon %s', (name, openable, icon) => {
    expect(isOpenable(name)).toBe(openable);
    expect(fileIcon(name)).toBe(icon);
  });
});
