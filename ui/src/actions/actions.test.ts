import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { createDocumentService } from '../services/documentService';
import { createFakeShell } from '../services/fakeShell';
import { createFileService } from '../services/fileService';
import { createAiStore } from '../stores/aiStore';
import { createEditorStore } from '../stores/editorStore';
import { createFileStore } from '../stores/fileStore';
import { createFrameStore } from '../stores/frameStore';
import { createSearchStore } from '../stores/searchStore';
import { createToastStore } from '../stores/toastStore';
import { createFakeClipboard } from '../testing/fakeClipboard';
import { createFakeSearchCommands } from '../testing/fakeSearchCommands';
import { createActionManager } from './actionManager';
import { createEditorCommands } from './editing/editorCommands';
import { APP_ACTIONS } from './appActions';

let consoleError: MockInstance<typeof console.error>;
beforeEach(() => {
  localStorage.clear();
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => consoleError.mockRestore());

function setup() {
  const editor = createEditorStore();
  const fake = createFakeShell();
  const documents = createDocumentService({
    files: createFileService(fake.shell),
    editor,
    fileStore: createFileStore(),
    toasts: createToastStore(),
  });
  const search = createSearchStore({ commands: createFakeSearchCommands().commands, listen: () => () => {} });
  const commands = createEditorCommands({ editor, files: fake.shell });
  const context = { editor, documents, frame: createFrameStore(), search, commands, clipboard: createFakeClipboard().clipboard, ai: createAiStore() };
  const manager = createActionManager(context, APP_ACTIONS);
  const zoomAfter = (start: number, ...steps: Parameters<typeof manager.run>[0][]) => {
    editor.getState().setZoom(start);
    steps.forEach(manager.run);
    return editor.getState().zoom;
  };
  return { ...context, manager, zoomAfter };
}

describe('zoom', () => {
  it.each([
    { start: 100, steps: ['zoomIn' as const], zoom: 110 },
    { start: 195, steps: ['zoomIn' as const], zoom: 200 },
    { start: 200, steps: ['zoomIn' as const], zoom: 200 },
    { start: 55, steps: ['zoomOut' as const], zoom: 50 },
    { start: 50, steps: ['zoomOut' as const], zoom: 50 },
    { start: 170, steps: ['zoomOut' as const, 'zoomOut' as const], zoom: 150 },
    { start: 50, steps: ['resetZoom' as const], zoom: 100 },
    { start: 200, steps: ['resetZoom' as const], zoom: 100 },
  ])('$start after $steps is $zoom', ({ start, steps, zoom }) => {
    expect(setup().zoomAfter(start, ...steps)).toBe(zoom);
  });
});

describe('tab actions', () => {
  function withTabs(modified: boolean[], activeIndex: number) {
    const s = setup();
    const ids = modified.map((isModified, index) => {
      const document = s.documents.newFile(`${index}.md`);
      if (isModified) s.editor.getState().updateFileContent(document.id, 'changed');
      return document.id;
    });
    s.editor.getState().setActiveFile(ids[activeIndex]);
    const names = () => s.editor.getState().files.map((file) => file.name);
    const active = () => s.documents.getCurrentFile()?.name ?? null;
    return { ...s, names, active };
  }

  it.each([
    { count: 3, from: 0, action: 'nextTab' as const, to: '1.md' },
    { count: 3, from: 2, action: 'nextTab' as const, to: '0.md' },
    { count: 3, from: 1, action: 'previousTab' as const, to: '0.md' },
    { count: 3, from: 0, action: 'previousTab' as const, to: '2.md' },
    { count: 1, from: 0, action: 'nextTab' as const, to: '0.md' },
  ])('$action from tab $from of $count activates $to', ({ count, from, action, to }) => {
    const s = withTabs(Array<boolean>(count).fill(false), from);
    s.manager.run(action);
    expect(s.active()).toBe(to);
  });

  it('switches no tab when none is open', () => {
    const s = withTabs([], 0);
    s.manager.run('nextTab');
    expect(s.active()).toBeNull();
  });

  it('closes every other tab, keeping the active one', () => {
    const s = withTabs([true, false, true], 1);
    s.manager.run('closeOtherTabs');
    expect([s.names(), s.active()]).toEqual([['1.md'], '1.md']);
  });

  it('closes unmodified tabs; the last remaining one takes over from a closed active one', () => {
    const s = withTabs([true, false, true, false], 1);
    s.manager.run('closeUnmodifiedTabs');
    expect([s.names(), s.active()]).toEqual([['0.md', '2.md'], '2.md']);
  });

  it('closes all unmodified tabs, leaving nothing active', () => {
    const s = withTabs([false, false], 0);
    s.manager.run('closeUnmodifiedTabs');
    expect([s.names(), s.active()]).toEqual([[], null]);
  });

  it('closes all tabs, also modified ones', () => {
    const s = withTabs([true, false], 0);
    s.manager.run('closeAllTabs');
    expect([s.names(), s.active()]).toEqual([[], null]);
  });
});

describe('the action manager', () => {
  it('refuses a name registered twice', () => {
    const s = setup();
    expect(() => s.manager.register({ name: 'newFile', perform: () => {} })).toThrow('Action "newFile" is registered twice');
  });

  it('does nothing for an action no part has registered yet, and logs failures instead of throwing', async () => {
    const { manager: _full, zoomAfter: _zoom, ...context } = setup();
    const manager = createActionManager(context, []);
    expect(() => manager.run('toggleAiPanel')).not.toThrow();
    manager.register({ name: 'exportPdf', perform: () => Promise.reject(new Error('no printer')) });
    manager.register({ name: 'exportHtml', perform: () => { throw new Error('broken'); } });
    manager.run('exportPdf');
    manager.run('exportHtml');
    await vi.waitFor(() => expect(consoleError).toHaveBeenCalledTimes(2));
    expect(consoleError.mock.calls.map(([tag, error]) => `${tag} ${(error as Error).message}`).sort()).toEqual([
      '[actions] exportHtml failed: broken',
      '[actions] exportPdf failed: no printer',
    ]);
  });
});

describe('search actions', () => {
  it('open the folder search panel in the mode asked for, keeping it open when switching', () => {
    const { manager, search } = setup();
    manager.run('findInFiles');
    expect(search.getState()).toMatchObject({ panelVisible: true, mode: 'search' });
    manager.run('replaceInFiles');
    expect(search.getState()).toMatchObject({ panelVisible: true, mode: 'replace', openRequest: 2 });
  });
});
