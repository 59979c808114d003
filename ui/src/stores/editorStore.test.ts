import { beforeEach, describe, expect, it } from 'vitest';
import { createEditorStore, UNDO_CHARACTER_LIMIT, UNDO_LIMIT, type HistoryStep, type OpenDocument } from './editorStore';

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
  const texts = (steps: HistoryStep[] | undefined) => steps?.map((step) => step.content);

  it.each([
    { name: 'new text', text: 'changed', undo: ['text of a'], content: 'changed' },
    { name: 'the same text', text: 'text of a', undo: undefined, content: 'text of a' },
  ])('updateFileContent with $name marks the document modified', ({ text, undo, content }) => {
    const store = storeWith('a');
    store.getState().updateFileContent('a', text);
    const file = fileOf(store, 'a');
    expect(file).toMatchObject({ content, isModified: true, isSaved: false });
    expect(file.updatedAt.getTime()).toBeGreaterThan(new Date('2024-01-01T00:00:00Z').getTime());
    expect(texts(store.getState().undoStack.a)).toEqual(undo);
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

  it('keeps fewer steps of a long text, bounded by their characters, and always the latest one', () => {
    const store = storeWith('a');
    const long = (mark: string, length: number) => mark.repeat(length);
    const quarter = Math.floor(UNDO_CHARACTER_LIMIT / 4);
    ['b', 'c', 'd', 'e'].forEach((mark) => store.getState().updateFileContent('a', long(mark, quarter)));
    expect(texts(store.getState().undoStack.a)?.map((text) => text[0])).toEqual(['t', 'b', 'c', 'd']);
    store.getState().updateFileContent('a', long('f', quarter));
    // "text of a" no longer fits beside four quarters.
    expect(texts(store.getState().undoStack.a)?.map((text) => text[0])).toEqual(['b', 'c', 'd', 'e']);

    store.getState().updateFileContent('a', long('g', UNDO_CHARACTER_LIMIT + 1));
    store.getState().updateFileContent('a', 'small');
    expect(texts(store.getState().undoStack.a)?.map((text) => text[0])).toEqual(['g']);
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
    expect(texts(store.getState().undoStack.a)).toEqual(['text of a']);
    expect(texts(store.getState().redoStack.a)).toEqual(['a2']);
  });

  it('puts the caret back where it was before the change on undo, and after it on redo', () => {
    const store = storeWith('a');
    // "text of a" -> "text of ab": typed at the end; then "ab" selected and replaced by "X".
    store.getState().updateFileContent('a', 'text of ab', { before: { start: 9, end: 9 }, after: { start: 10, end: 10 } });
    store.getState().updateFileContent('a', 'text of X', { before: { start: 8, end: 10 }, after: { start: 9, end: 9 } });
    store.getState().setSelection({ start: 0, end: 0 }, '');
    const selection = () => {
      const { cursorPosition, selectedText, selectionRange } = store.getState();
      return { cursorPosition, selectedText, selectionRange };
    };

    store.getState().undo();
    expect(selection()).toEqual({ cursorPosition: { start: 8, end: 10 }, selectedText: 'ab', selectionRange: { start: 8, end: 10 } });
    store.getState().undo();
    expect(selection()).toEqual({ cursorPosition: { start: 9, end: 9 }, selectedText: '', selectionRange: null });
    store.getState().redo();
    expect(selection()).toEqual({ cursorPosition: { start: 10, end: 10 }, selectedText: '', selectionRange: null });
    store.getState().redo();
    expect(selection()).toEqual({ cursorPosition: { start: 9, end: 9 }, selectedText: '', selectionRange: null });

    // An update that did not say where the caret was leaves the caret alone on undo.
    store.getState().updateFileContent('a', 'elsewhere');
    store.getState().setSelection({ start: 2, end: 4 }, 'se');
    store.getState().undo();
    expect(selection().cursorPosition).toEqual({ start: 2, end: 4 });
  });

  it('drops the redo list when new text arrives', () => {
    const store = storeWith('a');
    store.getState().updateFileContent('a', 'a1');
    store.getState().undo();
    store.getState().updateFileContent('a', 'other');
    store.getState().redo();
    expect(fileOf(store, 'a').content).toBe('other');
  });

  it('drops the history of a document when it closes, and of all of them when all close', () => {
    const store = storeWith('a', 'b', 'c');
    ['a', 'b', 'c'].forEach((id) => store.getState().updateFileContent(id, `${id}1`));
    store.getState().setActiveFile('b');
    store.getState().undo();
    store.getState().removeFile('b');
    const { undoStack, redoStack } = store.getState();
    expect([texts(undoStack.a), texts(undoStack.b), texts(redoStack.b), texts(undoStack.c)]).toEqual([
      ['text of a'],
      undefined,
      undefined,
      ['text of c'],
    ]);
    store.getState().clearAllFiles();
    expect([store.getState().undoStack, store.getState().redoStack]).toEqual([{}, {}]);
  });
});

describe('EditorStore persistence', () => {
  it('keeps the zoom within 50 and 200 per cent', () => {
    const store = storeWith('a');
    const zoomAfter = (percent: number) => {
      store.getState().setZoom(percent);
      return store.getState().zoom;
    };
    expect([0, -50, 49, 50, 130, 200, 250, Number.NaN].map(zoomAfter)).toEqual([50, 50, 50, 50, 130, 200, 200, 100]);
  });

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
    ...[
      { zoom: 'abc', expected: 100 },
      { zoom: null, expected: 100 },
      { zoom: 0, expected: 50 },
      { zoom: -50, expected: 50 },
      { zoom: 1e6, expected: 200 },
    ].map(({ zoom, expected }) => ({
      name: `a zoom of ${JSON.stringify(zoom)}`,
      stored: JSON.stringify({ state: { zoom }, version: 0 }),
      expected: { zoom: expected, sidebarVisible: true, viewMode: 'wysiwyg' },
    })),
    {
      name: 'fields of the wrong kind',
      stored: JSON.stringify({
        state: { viewMode: 'fullscreen', focusMode: 'yes', sidebarVisible: 0, typewriterMode: true },
        version: 0,
      }),
      expected: { viewMode: 'wysiwyg', focusMode: false, sidebarVisible: true, typewriterMode: true },
    },
    { name: 'a state that is a list', stored: JSON.stringify({ state: [1], version: 0 }), expected: { zoom: 100 } },
  ])('reads back $name over the initial values', ({ stored, expected }) => {
    localStorage.setItem('editor-storage', stored);
    expect(createEditorStore().getState()).toMatchObject({ ...expected, files: [], activeFileId: null });
  });
});
