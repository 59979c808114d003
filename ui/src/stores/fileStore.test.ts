import { beforeEach, describe, expect, it } from 'vitest';
import { createFileStore, RECENT_FILES_LIMIT } from './fileStore';

beforeEach(() => localStorage.clear());

const storedRecent = () => JSON.parse(localStorage.getItem('recent-files')!);
const paths = (store: ReturnType<typeof createFileStore>) => store.getState().recentFiles.map((file) => file.path);

describe('FileStore recent files', () => {
  it('keeps the 30 most recent distinct files, newest first, and writes them to "recent-files"', () => {
    const store = createFileStore();
    for (let i = 1; i <= RECENT_FILES_LIMIT + 1; i += 1) store.getState().addRecentFile(`/d/f${i}.md`, `f${i}.md`);

    expect(paths(store)).toHaveLength(30);
    expect(paths(store)[0]).toBe('/d/f31.md');
    expect(paths(store)).not.toContain('/d/f1.md');
    expect(storedRecent()).toEqual(store.getState().recentFiles);
    expect(store.getState().recentFiles[0]).toMatchObject({ name: 'f31.md' });
    expect(new Date(store.getState().recentFiles[0].lastOpenedAt).toISOString()).toBe(
      store.getState().recentFiles[0].lastOpenedAt,
    );
  });

  it('moves a listed path to the top without duplicating it', () => {
    const store = createFileStore();
    ['/a.md', '/b.md', '/c.md'].forEach((path) => store.getState().addRecentFile(path, path.slice(1)));
    store.getState().addRecentFile('/a.md', 'a.md');
    expect(paths(store)).toEqual(['/a.md', '/c.md', '/b.md']);
  });

  it('removes a path from the list and from "recent-files"; clearing deletes the entry', () => {
    const store = createFileStore();
    ['/a.md', '/b.md'].forEach((path) => store.getState().addRecentFile(path, path.slice(1)));
    store.getState().removeRecentFile('/a.md');
    expect(storedRecent().map((file: { path: string }) => file.path)).toEqual(['/b.md']);

    store.getState().clearRecentFiles();
    expect(store.getState().recentFiles).toEqual([]);
    expect(localStorage.getItem('recent-files')).toBeNull();
  });

  const fromEnvelope = [{ path: '/env.md', name: 'env.md', lastOpenedAt: '2024-01-01T00:00:00.000Z' }];
  const fromOwnKey = [{ path: '/own.md', name: 'own.md', lastOpenedAt: '2024-02-01T00:00:00.000Z' }];

  it.each([
    { name: 'no "recent-files" entry', recent: null, expected: fromEnvelope },
    { name: 'a readable "recent-files"', recent: JSON.stringify(fromOwnKey), expected: fromOwnKey },
    { name: 'a corrupt "recent-files"', recent: '[{"path":', expected: [] },
    { name: 'a "recent-files" that is no list', recent: '{"path": "/own.md"}', expected: [] },
    {
      name: 'entries that are no recent files among good ones',
      recent: JSON.stringify([null, 7, { path: 3, name: 'x' }, { path: '/p.md' }, ...fromOwnKey]),
      expected: fromOwnKey,
    },
  ])('initRecentFiles with $name', ({ recent, expected }) => {
    localStorage.setItem('file-storage', JSON.stringify({ state: { recentFiles: fromEnvelope, currentDirectory: '/w' }, version: 0 }));
    if (recent !== null) localStorage.setItem('recent-files', recent);
    const store = createFileStore();
    store.getState().initRecentFiles();
    expect(store.getState().recentFiles).toEqual(expected);
    expect(store.getState().currentDirectory).toBe('/w');
  });
});

describe('FileStore persistence and new documents', () => {
  it.each([
    { name: 'a recent list that is a map', state: { recentFiles: {}, currentDirectory: '/w' }, folder: '/w' },
    { name: 'a recent list of nulls', state: { recentFiles: [null], currentDirectory: 5 }, folder: null },
    { name: 'no state at all', state: 'nothing', folder: null },
  ])('reads "file-storage" with $name as an empty list it can add to', ({ state, folder }) => {
    localStorage.setItem('file-storage', JSON.stringify({ state, version: 0 }));
    const store = createFileStore();
    store.getState().initRecentFiles();
    expect(store.getState().recentFiles).toEqual([]);
    expect(store.getState().currentDirectory).toBe(folder);
    store.getState().addRecentFile('/a.md', 'a.md');
    expect(paths(store)).toEqual(['/a.md']);
  });

  it('keeps the recent list and working folder in the "file-storage" envelope', () => {
    const store = createFileStore();
    store.getState().setCurrentDirectory('/work');
    store.getState().addRecentFile('/work/a.md', 'a.md');
    expect(JSON.parse(localStorage.getItem('file-storage')!)).toEqual({
      state: { recentFiles: store.getState().recentFiles, currentDirectory: '/work' },
      version: 0,
    });
  });

  it('makes new unsaved documents with fresh version-4 ids', () => {
    const store = createFileStore();
    const first = store.getState().createNewFile();
    const second = store.getState().createNewFile('Notes.md');
    expect(first).toMatchObject({
      path: '',
      name: 'Untitled.md',
      content: '',
      isModified: false,
      isSaved: false,
      cursorPosition: { line: 1, column: 1 },
      scrollPosition: 0,
    });
    expect(second.name).toBe('Notes.md');
    expect(first.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(second.id).not.toBe(first.id);
  });
});
