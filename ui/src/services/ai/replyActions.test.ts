import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { createEditorCommands } from '../../actions/editing/editorCommands';
import { createEditorStore, type OpenDocument } from '../../stores/editorStore';
import { createToastStore } from '../../stores/toastStore';
import { createFakeClipboard } from '../../testing/fakeClipboard';
import { createFakeSourceField } from '../../testing/fakeSourceField';
import { createFakeShell } from '../fakeShell';
import { createReplyActions, type ReplyTarget } from './replyActions';

let consoleError: MockInstance<typeof console.error>;
beforeEach(() => {
  localStorage.clear();
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => consoleError.mockRestore());

const doc = (content: string): OpenDocument => ({
  id: 'd1',
  path: '/w/doc.md',
  name: 'doc.md',
  content,
  isModified: false,
  isSaved: true,
  createdAt: new Date(0),
  updatedAt: new Date(0),
  cursorPosition: { line: 1, column: 1 },
  scrollPosition: 0,
});

function setup(content: string | null, target: ReplyTarget = { kind: 'source' }) {
  const editor = createEditorStore();
  if (content !== null) editor.getState().addFile(doc(content));
  const toasts = createToastStore();
  const clipboard = createFakeClipboard();
  const commands = createEditorCommands({ editor, files: createFakeShell().shell });
  const replies = createReplyActions({ editor, toasts, clipboard: clipboard.clipboard, source: commands, target: () => target });
  const select = (start: number, end: number) => {
    const text = editor.getState().files[0].content;
    editor.getState().setSelection({ start, end }, text.slice(start, end));
  };
  return {
    editor,
    commands,
    replies,
    clipboard,
    select,
    content: () => editor.getState().files[0]?.content,
    toasts: () => toasts.getState().toasts.map(({ message, type }) => [message, type]),
  };
}

describe('copy', () => {
  it('writes the reply to the clipboard, or says it could not', async () => {
    const t = setup(null);
    await t.replies.copy('reply');
    expect(t.clipboard.written).toEqual(['reply']);
    t.clipboard.refuse('denied');
    await t.replies.copy('again');
    expect(t.toasts()).toEqual([
      ['已复制到剪贴板', 'success'],
      ['复制失败，请重试', 'error'],
    ]);
  });
});

describe('replace and insert in the source text', () => {
  it('replaces the selection, clears it, and the change can be undone', () => {
    const t = setup('one two three');
    t.select(4, 7);
    t.replies.replace('**2**');
    expect(t.content()).toBe('one **2** three');
    expect(t.editor.getState()).toMatchObject({ selectedText: '', selectionRange: null, cursorPosition: { start: 9, end: 9 } });
    expect(t.toasts()).toEqual([['已替换选中文本', 'success']]);
    t.editor.getState().undo();
    expect(t.content()).toBe('one two three');
  });

  it('inserts below the line where the selection ends and keeps the selection', () => {
    const t = setup('first line\nsecond');
    t.select(0, 5);
    t.replies.insert('reply');
    expect(t.content()).toBe('first line\nreply\nsecond');
    expect(t.editor.getState()).toMatchObject({ selectedText: 'first', selectionRange: { start: 0, end: 5 } });
    expect(t.toasts()).toEqual([['已插入到选中文本下方', 'success']]);
  });

  it('works on the source field as shown, typing not yet pushed included, and shows the result there', () => {
    const t = setup('# Title\nbody');
    const source = createFakeSourceField(t.commands, t.editor, 'd1');
    source.select(8, 12);
    source.type('new body');
    source.select(8, 11);
    t.replies.replace('NEW');
    expect(t.content()).toBe('# Title\nNEW body');
    expect(source.field.text()).toBe('# Title\nNEW body');
    expect(source.field.selection()).toEqual({ start: 11, end: 11 });
    t.editor.getState().undo();
    expect(t.content()).toBe('# Title\nnew body');
    source.remove();
  });

  it.each([
    ['replace', '请先在文档中选中要替换的文本'],
    ['insert', '请先在文档中选中文本，以确定插入位置'],
  ] as const)('%s asks for a selection first, and for a document before that', (action, message) => {
    const t = setup('text');
    t.replies[action]('reply');
    expect(t.content()).toBe('text');
    const none = setup(null);
    none.replies[action]('reply');
    expect([...t.toasts(), ...none.toasts()]).toEqual([
      [message, 'info'],
      ['请先打开一个文档', 'info'],
    ]);
  });
});

describe('replace and insert in the rich view', () => {
  function rich(html: string, select: (root: HTMLElement) => Range | null) {
    document.body.innerHTML = `<p id="outside">outside</p><div contenteditable="true">${html}</div>`;
    const element = document.querySelector<HTMLElement>('[contenteditable]')!;
    const changed = vi.fn();
    const t = setup('# doc', { kind: 'rich', element, change: (edit) => { edit(); changed(); } });
    const selection = window.getSelection()!;
    selection.removeAllRanges();
    const range = select(element);
    if (range) selection.addRange(range);
    return { ...t, element, changed };
  }
  const textRange = (node: Node, start: number, end: number) => {
    const range = document.createRange();
    range.setStart(node, start);
    range.setEnd(node, end);
    return range;
  };

  it('replaces the selection with the rendered reply and hands the change to the document', () => {
    const t = rich('<p>one two</p>', (root) => textRange(root.firstChild!.firstChild!, 4, 7));
    t.replies.replace('**bold**');
    expect(t.element.innerHTML).toBe('<p>one <strong>bold</strong></p>');
    expect(t.changed).toHaveBeenCalledTimes(1);
    expect(t.toasts()).toEqual([['已替换选中文本', 'success']]);
  });

  it('replaces with blocks when the reply has more than one paragraph', () => {
    const t = rich('<p>one</p><p>two</p>', (root) => {
      const range = document.createRange();
      range.selectNode(root.lastChild!);
      return range;
    });
    t.replies.replace('# A\n\nb');
    expect(t.element.innerHTML).toMatch(/^<p>one<\/p><h1[^>]*>.*A<\/h1>\s*<p>b<\/p>\s*$/);
  });

  it('inserts the rendered reply after the block at a collapsed caret', () => {
    const t = rich('<p>one</p><p>two</p>', (root) => textRange(root.firstChild!.firstChild!, 1, 1));
    t.replies.insert('*R*');
    expect(t.element.innerHTML).toBe('<p>one</p><br><p><em>R</em></p>\n<p>two</p>');
    expect(t.changed).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['replace', 'a collapsed caret', '请先在文档中选中要替换的文本', (root: HTMLElement) => textRange(root.firstChild!.firstChild!, 1, 1)],
    ['replace', 'a selection outside the editor', '请先在文档中选中要替换的文本', () => textRange(document.getElementById('outside')!.firstChild!, 0, 3)],
    ['insert', 'a selection outside the editor', '请先在文档中选中文本，以确定插入位置', () => textRange(document.getElementById('outside')!.firstChild!, 0, 3)],
    ['insert', 'no selection', '请先在文档中选中文本，以确定插入位置', () => null],
  ] as const)('%s refuses with %s', (action, _case, message, select) => {
    const t = rich('<p>one</p>', select);
    t.replies[action]('reply');
    expect(t.element.innerHTML).toBe('<p>one</p>');
    expect(t.changed).not.toHaveBeenCalled();
    expect(t.toasts()).toEqual([[message, 'info']]);
  });

  it('says the editor is unavailable when its element is missing', () => {
    const t = setup('# doc', { kind: 'rich', element: null, change: vi.fn() });
    t.replies.replace('x');
    t.replies.insert('x');
    expect(t.toasts()).toEqual([
      ['编辑器不可用', 'error'],
      ['编辑器不可用', 'error'],
    ]);
  });
});
