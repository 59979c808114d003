import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from '../../services/fakeShell';
import { createEditorStore, type OpenDocument } from '../../stores/editorStore';
import { createFakeSourceField } from '../../testing/fakeSourceField';
import type { RichEditor } from './editingSurfaces';
import { createEditorCommands } from './editorCommands';
import { createPictureFiles } from './pictureFiles';
import { TYPING_PAUSE_MS } from './typingBuffer';

function doc(id: string, content: string): OpenDocument {
  const at = new Date('2024-01-01T00:00:00Z');
  return { id, path: `/docs/${id}.md`, name: `${id}.md`, content, isModified: false, isSaved: true, createdAt: at, updatedAt: at, cursorPosition: { line: 1, column: 1 }, scrollPosition: 0 };
}

function setup(...documents: [id: string, content: string][]) {
  const editor = createEditorStore();
  documents.forEach(([id, content]) => editor.getState().addFile(doc(id, content)));
  editor.getState().setViewMode('source');
  const fake = createFakeShell({ '/pictures/Cat Photo.JPG': new Uint8Array([1, 2, 3]) });
  const commands = createEditorCommands({ editor, files: fake.shell });
  const contentOf = (id: string) => editor.getState().files.find((file) => file.id === id)?.content;
  const undoTexts = (id: string) => editor.getState().undoStack[id]?.map((step) => step.content);
  return { editor, fake, commands, contentOf, undoTexts };
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('typed text reaching the document', () => {
  it('arrives once, a pause after the last key of a burst, as one undo step', () => {
    const s = setup(['a', 'Hello']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(5);
    for (const key of [' ', 'w', 'o']) {
      field.type(key);
      vi.advanceTimersByTime(100);
    }
    vi.advanceTimersByTime(TYPING_PAUSE_MS - 101);
    expect(s.contentOf('a')).toBe('Hello');
    vi.advanceTimersByTime(1);
    expect(s.contentOf('a')).toBe('Hello wo');
    expect(s.editor.getState().undoStack.a).toEqual([{ content: 'Hello', before: { start: 5, end: 5 }, after: { start: 8, end: 8 } }]);
  });

  it('arrives at once when the field lets go of it (leaving the field), and not again', () => {
    const s = setup(['a', '']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.type('# Title');
    s.commands.typing.flush();
    expect(s.editor.getState().files[0]).toMatchObject({ content: '# Title', isModified: true });
    vi.advanceTimersByTime(TYPING_PAUSE_MS * 2);
    expect(s.undoTexts('a')).toEqual(['']);
  });

  it('leaves the document alone when the field ends up with the text it already has', () => {
    const s = setup(['a', 'same']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(4);
    field.type('x');
    field.select(4, 5);
    field.type('');
    vi.advanceTimersByTime(TYPING_PAUSE_MS);
    expect(s.editor.getState().files[0].isModified).toBe(false);
  });

  it('lands in the document it was typed in after another one became active', () => {
    const s = setup(['a', 'one'], ['b', 'two']);
    s.editor.getState().setActiveFile('a');
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(3);
    field.type('!');
    s.editor.getState().setActiveFile('b');
    vi.advanceTimersByTime(TYPING_PAUSE_MS);
    expect([s.contentOf('a'), s.contentOf('b')]).toEqual(['one!', 'two']);
  });

  it('gives a document closed meanwhile nothing', () => {
    const s = setup(['a', 'one'], ['b', 'two']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.type('typed');
    s.editor.getState().removeFile('a');
    const before = s.editor.getState();
    vi.advanceTimersByTime(TYPING_PAUSE_MS);
    expect(s.editor.getState()).toBe(before);
  });

  it('pushes the pending text of one document before typing in another begins', () => {
    const s = setup(['a', ''], ['b', '']);
    createFakeSourceField(s.commands, s.editor, 'a').type('for a');
    createFakeSourceField(s.commands, s.editor, 'b').type('for b');
    expect([s.contentOf('a'), s.contentOf('b')]).toEqual(['for a', '']);
    vi.advanceTimersByTime(TYPING_PAUSE_MS);
    expect(s.contentOf('b')).toBe('for b');
  });
});

describe('undo and redo', () => {
  it('undo right after typing undoes the whole burst, and the pending push does not bring it back', () => {
    const s = setup(['a', 'start']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(5);
    field.type(' one');
    vi.advanceTimersByTime(TYPING_PAUSE_MS);
    field.type(' two');
    s.commands.undo();
    expect([s.contentOf('a'), field.field.text()]).toEqual(['start one', 'start one']);
    vi.advanceTimersByTime(TYPING_PAUSE_MS * 2);
    expect(s.contentOf('a')).toBe('start one');
    s.commands.redo();
    expect([s.contentOf('a'), field.field.text()]).toEqual(['start one two', 'start one two']);
  });

  it('puts the caret back where it was before the undone change, and after it on redo', () => {
    const s = setup(['a', 'abc def']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(4, 7);
    s.commands.wrapSelection('**');
    field.select(0);
    s.commands.undo();
    expect([field.field.text(), field.field.selection()]).toEqual(['abc def', { start: 4, end: 7 }]);
    s.commands.redo();
    expect([field.field.text(), field.field.selection()]).toEqual(['abc **def**', { start: 6, end: 9 }]);
  });

  it('puts the caret where the burst began, also when the undone text reads as removed elsewhere', () => {
    // Undoing " beta gamma" typed after "alpha" removes "beta gamma " to a field that compares the texts.
    const s = setup(['a', 'alpha omega!']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(5);
    field.type(' beta gamma');
    s.commands.undo();
    expect([field.field.text(), field.field.selection(), s.editor.getState().cursorPosition]).toEqual([
      'alpha omega!',
      { start: 5, end: 5 },
      { start: 5, end: 5 },
    ]);
  });
});

describe('commands on the source field', () => {
  it('wraps the selection, gives the field the focus back and records one undo step', () => {
    const s = setup(['a', 'make this bold']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(10, 14);
    s.commands.wrapSelection('**');
    expect([s.contentOf('a'), field.field.text(), field.field.selection(), field.field.hasFocus()]).toEqual([
      'make this **bold**',
      'make this **bold**',
      { start: 12, end: 16 },
      true,
    ]);
    expect(s.undoTexts('a')).toEqual(['make this bold']);
  });

  it('makes pending typing an undo step of its own before the command', () => {
    const s = setup(['a', 'x']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(1);
    field.type(' title');
    s.commands.setHeading(2);
    expect(s.undoTexts('a')).toEqual(['x', 'x title']);
    expect(s.contentOf('a')).toBe('## x title');
  });

  it('changes nothing, not even the modified mark, when the rule keeps the text', () => {
    const s = setup(['a', 'plain']);
    createFakeSourceField(s.commands, s.editor, 'a');
    s.commands.decreaseHeadingLevel();
    s.commands.setHeading(0);
    expect(s.editor.getState().files[0].isModified).toBe(false);
  });

  it('works on the document and the caret in the store when no field is shown', () => {
    const s = setup(['a', 'one\ntwo']);
    s.editor.getState().setSelection({ start: 5, end: 5 }, '');
    s.commands.insertUnorderedList();
    expect(s.contentOf('a')).toBe('one\n- two');
    expect(s.editor.getState().cursorPosition).toEqual({ start: 7, end: 7 });
  });

  it('does nothing without an active document', () => {
    const s = setup();
    expect(() => s.commands.insertTable()).not.toThrow();
    expect(s.commands.getContent()).toBe('');
  });

  it('reads the field\'s own text, ahead of the document while typing is pending', () => {
    const s = setup(['a', 'old']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(3);
    field.type(' new');
    expect([s.commands.getContent(), s.contentOf('a')]).toEqual(['old new', 'old']);
  });
});

describe('commands in the rich view', () => {
  function richEditor(selection: boolean) {
    const calls: string[] = [];
    const rich = new Proxy({} as RichEditor, {
      get: (_, name: string) => {
        if (name === 'kind') return 'rich';
        if (name === 'documentId') return 'a';
        if (name === 'hasSelection') return () => selection;
        return (...args: unknown[]) => calls.push(`${name}(${args.join(', ')})`);
      },
    });
    return { rich, calls };
  }

  it.each([
    { mode: 'wysiwyg' as const, selection: true, rich: ['wrapSelection(**, **)', 'setHeading(2)'], text: 'abc' },
    { mode: 'wysiwyg' as const, selection: false, rich: [], text: 'abc' },
    { mode: 'source' as const, selection: true, rich: [], text: '## ****abc' },
    { mode: 'split' as const, selection: true, rich: [], text: '## ****abc' },
  ])('in $mode mode with a selection in the rich view: $selection', ({ mode, selection, rich: richCalls, text }) => {
    const s = setup(['a', 'abc']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    const { rich, calls } = richEditor(selection);
    s.commands.attachRichEditor(rich);
    s.editor.getState().setViewMode(mode);
    s.commands.wrapSelection('**');
    s.commands.setHeading(2);
    expect(calls).toEqual(richCalls);
    expect(field.field.text()).toBe(text);
  });

  it('shows the document anew in the rich view after an undo', () => {
    const s = setup(['a', 'first']);
    const { rich, calls } = richEditor(true);
    s.commands.attachRichEditor(rich);
    s.editor.getState().setViewMode('wysiwyg');
    s.commands.setContent('second');
    s.commands.undo();
    expect(calls).toEqual(['showDocument(first)']);
  });
});

describe('inserting a picture', () => {
  /** The core's new-file commands, answering the name asked for unless told to fail. */
  function fakeNewFiles(failure?: string) {
    const calls: [string, Record<string, unknown>][] = [];
    const invoke = async <T,>(command: string, args: Record<string, unknown>): Promise<T> => {
      calls.push([command, args]);
      if (failure) throw new Error(failure);
      return args.fileName as T;
    };
    return { calls, invoke };
  }

  function withPictures(failure?: string, ...documents: [id: string, content: string, path?: string][]) {
    const editor = createEditorStore();
    documents.forEach(([id, content, path]) => editor.getState().addFile({ ...doc(id, content), ...(path === undefined ? {} : { path }) }));
    editor.getState().setViewMode('source');
    const fake = createFakeShell({ '/pictures/Cat Photo.JPG': new Uint8Array([1, 2, 3]) });
    const core = fakeNewFiles(failure);
    const failures: string[] = [];
    const commands = createEditorCommands({
      editor,
      files: fake.shell,
      pictures: createPictureFiles({ invoke: core.invoke, readFile: fake.shell.readFile }),
      onPictureFailure: (reason) => failures.push(reason),
    });
    const contentOf = (id: string) => editor.getState().files.find((file) => file.id === id)?.content;
    return { editor, fake, core, commands, contentOf, failures };
  }

  it('copies it beside a saved document and links to the copy, described by the text before the caret', async () => {
    const s = withPictures(undefined, ['a', 'intro\n  A cat: ']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(15);
    s.fake.answerDialogs('/pictures/Cat Photo.JPG');
    await s.commands.insertImage();
    expect(s.core.calls).toEqual([
      ['copy_file_into_folder', { sourcePath: '/pictures/Cat Photo.JPG', folder: '/docs/assets', fileName: 'Cat Photo.JPG' }],
    ]);
    expect(s.contentOf('a')).toBe('intro\n  A cat: ![A cat:](assets/Cat%20Photo.JPG)');
    expect(s.fake.asked[0].kind === 'open' && s.fake.asked[0].options).toMatchObject({
      filters: [
        { name: '图片', extensions: ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp'] },
        { name: '所有文件', extensions: ['*'] },
      ],
    });
  });

  it('keeps it inside an untitled document as a data URL, described by its file name on an empty line', async () => {
    const s = withPictures(undefined, ['a', '', '']);
    createFakeSourceField(s.commands, s.editor, 'a');
    s.fake.answerDialogs('/pictures/Cat Photo.JPG');
    await s.commands.insertImage();
    expect(s.contentOf('a')).toBe('![Cat Photo.JPG](data:image/jpeg;base64,AQID)');
    expect(s.core.calls).toEqual([]);
  });

  it('puts pictures dropped or pasted together on lines of their own, pasted bytes written by the core', async () => {
    const s = withPictures(undefined, ['a', 'See: ']);
    const field = createFakeSourceField(s.commands, s.editor, 'a');
    field.select(5);
    await s.commands.insertPictures([{ path: '/pictures/Cat Photo.JPG' }, { name: 'image.png', bytes: new Uint8Array([1, 2, 3]) }]);
    expect(s.core.calls[1]).toEqual(['write_file_into_folder', { data: 'AQID', folder: '/docs/assets', fileName: 'image.png' }]);
    expect(s.contentOf('a')).toBe('See: ![See:](assets/Cat%20Photo.JPG)\n![image.png](assets/image.png)');
  });

  it('inserts nothing when the dialog is cancelled, and says why when the copy fails', async () => {
    const s = withPictures('Failed to write \'x.png\' into \'/docs/assets\': Permission denied (os error 13)', ['a', 'text']);
    createFakeSourceField(s.commands, s.editor, 'a');
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    s.fake.answerDialogs(null, '/pictures/Cat Photo.JPG');
    await s.commands.insertImage();
    await s.commands.insertImage();
    expect(s.contentOf('a')).toBe('text');
    expect(s.failures).toEqual(["Failed to write 'x.png' into '/docs/assets': Permission denied (os error 13)"]);
    expect(logged).toHaveBeenCalledWith('Failed to insert image:', expect.any(Error));
  });

  it('inserts nothing into an untitled document whose picture cannot be read', async () => {
    const s = withPictures(undefined, ['a', 'text', '']);
    createFakeSourceField(s.commands, s.editor, 'a');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    s.fake.answerDialogs('/pictures/missing.png');
    await s.commands.insertImage();
    expect(s.contentOf('a')).toBe('text');
    expect(s.failures).toHaveLength(1);
  });
});

