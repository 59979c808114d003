import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { createFakeShell } from '../services/fakeShell';
import { createAiStore } from '../stores/aiStore';
import { createEditorStore, type OpenDocument } from '../stores/editorStore';
import { createFrameStore } from '../stores/frameStore';
import { createSearchStore } from '../stores/searchStore';
import { createFakeClipboard } from '../testing/fakeClipboard';
import { createFakeSearchCommands } from '../testing/fakeSearchCommands';
import { createFakeSourceField } from '../testing/fakeSourceField';
import { createActionManager } from './actionManager';
import { clipboardActions } from './clipboardActions';
import { createEditorCommands } from './editing/editorCommands';
import type { DocumentService } from '../services/documentService';

let logged: MockInstance<typeof console.log>;
let failed: MockInstance<typeof console.error>;
beforeEach(() => {
  localStorage.clear();
  logged = vi.spyOn(console, 'log').mockImplementation(() => {});
  failed = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

function doc(content: string): OpenDocument {
  const at = new Date('2024-01-01T00:00:00Z');
  return { id: 'a', path: '/docs/a.md', name: 'a.md', content, isModified: false, isSaved: true, createdAt: at, updatedAt: at, cursorPosition: { line: 1, column: 1 }, scrollPosition: 0 };
}

/** The edit menu's clipboard entries on a source field holding `content` with `selection` selected. */
function setup(content: string, selection: [number, number]) {
  const editor = createEditorStore();
  editor.getState().addFile(doc(content));
  editor.getState().setViewMode('source');
  const commands = createEditorCommands({ editor, files: createFakeShell().shell });
  const field = createFakeSourceField(commands, editor, 'a');
  field.select(...selection);
  const clipboard = createFakeClipboard();
  const search = createSearchStore({ commands: createFakeSearchCommands().commands, listen: () => () => {} });
  const context = { editor, frame: createFrameStore(), search, documents: {} as DocumentService, commands, clipboard: clipboard.clipboard, ai: createAiStore() };
  const manager = createActionManager(context, clipboardActions);
  /** Runs an entry and waits until it has written its last console line. */
  const choose = async (name: 'cut' | 'copy' | 'paste') => {
    const lines = logged.mock.calls.length + failed.mock.calls.length;
    manager.run(name);
    await vi.waitFor(() => expect(logged.mock.calls.length + failed.mock.calls.length).toBeGreaterThan(lines + 1));
  };
  const state = () => ({
    text: field.field.text(),
    document: editor.getState().files[0].content,
    selection: field.field.selection(),
    steps: editor.getState().undoStack.a?.length ?? 0,
  });
  const lines = () => [...logged.mock.calls, ...failed.mock.calls].map(([line]) => String(line));
  return { clipboard, field, manager, choose, state, lines };
}

describe('the edit menu\'s clipboard entries', () => {
  it('cut puts the selection on the clipboard and takes it out of the text as one undo step', async () => {
    const s = setup('keep CUT keep', [5, 9]);
    await s.choose('cut');
    expect(s.clipboard.written).toEqual(['CUT ']);
    expect(s.state()).toEqual({ text: 'keep keep', document: 'keep keep', selection: { start: 5, end: 5 }, steps: 1 });
    expect(s.lines()).toEqual(['[EditMenu] 剪切 - 开始', '[EditMenu] 剪切 - 成功, 长度: 4']);
  });

  it('copy leaves the text alone and gives the field the focus back', async () => {
    const s = setup('copy me', [0, 4]);
    await s.choose('copy');
    expect(s.clipboard.written).toEqual(['copy']);
    expect(s.state()).toEqual({ text: 'copy me', document: 'copy me', selection: { start: 0, end: 4 }, steps: 0 });
    expect(s.field.field.hasFocus()).toBe(true);
  });

  it('paste replaces the selection and puts the caret after the pasted text', async () => {
    const s = setup('one two', [4, 7]);
    s.clipboard.hold('三');
    await s.choose('paste');
    expect(s.state()).toEqual({ text: 'one 三', document: 'one 三', selection: { start: 5, end: 5 }, steps: 1 });
  });

  it.each([
    { entry: 'cut' as const, selection: [2, 2] as [number, number], refusal: null, line: '[EditMenu] 剪切 - 跳过: 没有选中文本' },
    { entry: 'copy' as const, selection: [2, 2] as [number, number], refusal: null, line: '[EditMenu] 复制 - 跳过: 没有选中文本' },
    { entry: 'cut' as const, selection: [0, 4] as [number, number], refusal: 'no display', line: '[EditMenu] 剪切 - 失败:' },
    { entry: 'copy' as const, selection: [0, 4] as [number, number], refusal: 'no display', line: '[EditMenu] 复制 - 失败:' },
    { entry: 'paste' as const, selection: [0, 4] as [number, number], refusal: 'no display', line: '[EditMenu] 粘贴 - 失败:' },
    { entry: 'paste' as const, selection: [0, 4] as [number, number], refusal: null, line: '[EditMenu] 粘贴 - 跳过: 剪贴板为空' },
  ])('$entry changes nothing and says why ($line)', async ({ entry, selection, refusal, line }) => {
    const s = setup('some text', selection);
    s.clipboard.refuse(refusal);
    await s.choose(entry);
    expect(s.clipboard.written).toEqual([]);
    expect(s.state()).toEqual({ text: 'some text', document: 'some text', selection: { start: selection[0], end: selection[1] }, steps: 0 });
    expect(s.lines()).toContain(line);
  });
});
