import { beforeEach, describe, expect, it } from 'vitest';
import { createEditorStore, UNDO_LIMIT, type OpenDocument } from './editorStore';

function doc(id: string, content = ''): OpenDocument {
  const at = new Date('2024-01-01T00:00:00Z');
  return {
    id,
    path: `/docs/${id}.md`,
    name: `${id}.md`,
    content,
    isModified: false,
    isSaved: true,
    createdAt: at,
    updatedAt: at,
    cursorPosition: { line: 1, column: 1 },
    scrollPosition: 0,
  };
}

function storeWith(...ids: string[]) {
  const store = createEditorStore();
  ids.forEach((id) => store.getState().addFile(doc(id, `text of ${id}`)));
  return store;
}

const fileOf = (store: ReturnType<typeof createEditorStore>, id: string) =>
  store.getState().files.find((file) => file.id === id)!;

beforeEach(() => localStorage.clear());

describe('EditorStore documents', () => {
  it('appends added documents in order and activates the newest', () => {
    const store = storeWith('a', 'b');
    expect(store.getState().files.map((file) => file.id)).toEqual(['a', 'b']);
    expect(store.getState().activeFileId).toBe('b');
  });

  it.each([
    { name: 'the active middle one of three', active: 'b', remove: 'b', files: ['a', 'c'], nowActive: 'c' },
    { name: 'the active first one of three', active: 'a', remove: 'a', files: ['b', 'c'], nowActive: 'c' },
    { name: 'an inactive one', active: 'a', remove: 'c', files: ['a', 'b'], nowActive: 'a' },
    { name: 'an unknown id', active: 'b', remove: 'zzz', files: ['a', 'b', 'c'], nowActive: 'b' },
  ])('removing $name', ({ active, remove, files, nowActive }) => {
    const store = storeWith('a', 'b', 'c');
    store.getState().setActiveFile(active);
    store.getState().removeFile(remove);
    expect(store.getState().files.map((file) => file.id)).toEqual(files);
    expect(store.getState().activeFileId).toBe(nowActive);
  });

  it('leaves no active document when the last one is removed or all are cleared', () => {
    const store = storeWith('a');
    store.getState().removeFile('a');
    expect(store.getState().activeFileId).toBeNull();

    const other = storeWith('a', 'b');
    other.getState().clearAllFiles();
    expect(other.getState().files).toEqual([]);
    expect(other.getState().activeFileId).toBeNull();
  });

  it('updates only the named fields of a known document', () => {
    const store = storeWith('a', 'b');
    store.getState().updateFile('a', { path: '/new/a.md', name: 'a.md', isSaved: false });
    expect(fileOf(store, 'a')).toMatchObject({ path: '/new/a.md', isSaved: false, content: 'text of a' });
    const before = store.getState().files;
    store.getState().updateFile('nope', { name: 'x' });
    expect(store.getState().files).toBe(before);
  });
});

describe('EditorStore content updates and history', () => {
  it.each([
    { name: 'new text', text: 'changed', undo: ['text of a'], content: 'changed' },
    { name: 'the same text', text: 'text of a', undo: undefined, content: 'text of a' },
  ])('updateFileContent with $name marks the document modified', ({ text, undo, content }) => {
    const store = storeWith('a');
    store.getState().updateFileContent('a', text);
    const file = fileOf(store, 'a');
    expect(file).toMatchObject({ content, isModified: true, isSaved: false });
    expect(file.updatedAt.getTime()).toBeGreaterThan(new Date('2024-01-01T00:00:00Z').getTime());
    expect(store.getState().undoStack.a).toEqual(undo);
  });

  it('ignores content updates for an unknown id', () => {
    const store = storeWith('a');
    const before = store.getState();
    store.getState().updateFileContent('nope', 'x');
    expect(store.getState()).toBe(before);
  });

  it('keeps only the last 100 undo steps after 150 updates', () => {
    const store = storeWith('a');
    store.getState().updateFileContent('a', 'v0');
    for (let i = 1; i <= 150; i += 1) store.getState().updateFileContent('a', `v${i}`);
    expect(store.getState().undoStack.a).toHaveLength(UNDO_LIMIT);

    for (let i = 0; i < 120; i += 1) store.getState().undo();
    expect(fileOf(store, 'a').content).toBe('v50');
    expect(store.getState().redoStack.a).toHaveLength(UNDO_LIMIT);
  });

  it('undoes and redoes the active document only, marking it modified', () => {
    const store = storeWith('a', 'b');
    store.getState().updateFileContent('a', 'a1');
    store.getState().updateFileContent('a', 'a2');
    store.getState().updateFile('a', { isModified: false, isSaved: true });

    store.getState().undo(); // "b" is active and has no history
    expect(fileOf(store, 'a').content).toBe('a2');

    store.getState().setActiveFile('a');
    store.getState().undo();
    store.getState().undo();
    expect(fileOf(store, 'a')).toMatchObject({ content: 'text of a', isModified: true, isSaved: false });
    store.getState().undo(); // nothing left to undo
    expect(fileOf(store, 'a').content).toBe('text of a');

    store.getState().redo();
    expect(fileOf(store, 'a').content).toBe('a1');
    expect(store.getState().undoStack.a).toEqual(['text of a']);
    expect(store.getState().redoStack.a).toEqual(['a2']);
  });

  it('drops the redo list when new text arrives, and keeps history after closing', () => {
    const store = storeWith('a');
    store.getState().updateFileContent('a', 'a1');
    store.getState().undo();
    store.getState().updateFileContent('a', 'other');
    store.getState().redo();
    expect(fileOf(store, 'a').content).toBe('other');

    store.getState().removeFile('a');
    expect(store.getState().undoStack.a).toEqual(['text of a']);
  });
});

describe('EditorStore persistence', () => {
  it('writes only the view settings in the store envelope', () => {
    const store = storeWith('a');
    store.getState().setViewMode('split');
    store.getState().toggleFocusMode();
    store.getState().setZoom(120);
    expect(JSON.parse(localStorage.getItem('editor-storage')!)).toEqual({
      state: { viewMode: 'split', focusMode: true, typewriterMode: false, sidebarVisible: true, zoom: 120 },
      version: 0,
    });
  });

  it.each([
    {
      name: 'a partial envelope',
      stored: JSON.stringify({ state: { zoom: 150, sidebarVisible: false }, version: 0 }),
      expected: { zoom: 150, sidebarVisible: false, viewMode: 'wysiwyg' },
    },
    { name: 'unreadable JSON', stored: '{"state":', expected: { zoom: 100, sidebarVisible: true, viewMode: 'wysiwyg' } },
  ])('reads back $name over the initial values', ({ stored, expected }) => {
    localStorage.setItem('editor-storage', stored);
    expect(createEditorStore().getState()).toMatchObject({ ...expected, files: [], activeFileId: null });
  });
});
