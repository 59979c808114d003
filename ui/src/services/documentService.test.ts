import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { createEditorStore } from '../stores/editorStore';
import { createFileStore } from '../stores/fileStore';
import { createToastStore } from '../stores/toastStore';
import { createDocumentService } from './documentService';
import { createFakeShell, type FakeShell } from './fakeShell';
import { createFileService } from './fileService';

let fake: FakeShell;
let setup: ReturnType<typeof makeSetup>;

function makeSetup() {
  const editor = createEditorStore();
  const fileStore = createFileStore();
  const toasts = createToastStore();
  const documents = createDocumentService({ files: createFileService(fake.shell), editor, fileStore, toasts });
  return {
    editor,
    fileStore,
    documents,
    active: () => documents.getCurrentFile(),
    names: () => editor.getState().files.map((file) => file.name),
    recent: () => fileStore.getState().recentFiles.map((file) => file.path),
    toasts: () => toasts.getState().toasts.map(({ message, type }) => ({ message, type })),
  };
}

let consoleError: MockInstance<typeof console.error>;

beforeEach(() => {
  localStorage.clear();
  fake = createFakeShell({ '/docs/a.md': 'A on disk', '/docs/b.md': 'B on disk' });
  setup = makeSetup();
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => consoleError.mockRestore());

describe('new and open', () => {
  it('adds a new "Untitled.md" document and makes it active', () => {
    const document = setup.documents.newFile();
    expect(setup.active()).toEqual(document);
    expect(document).toMatchObject({ name: 'Untitled.md', path: '', content: '', isModified: false, isSaved: false });
  });

  it('activates an open document instead of reading it again, keeping its text, and moves it up the recent list', async () => {
    fake.answerDialogs('/docs/a.md', '/docs/b.md', '/docs/a.md');
    await setup.documents.openFile();
    setup.editor.getState().updateFileContent(setup.active()!.id, 'edited in the editor');
    await setup.documents.openFile();
    expect(setup.recent()).toEqual(['/docs/b.md', '/docs/a.md']);

    await setup.documents.openFile();
    expect(setup.names()).toEqual(['a.md', 'b.md']);
    expect(setup.active()).toMatchObject({ name: 'a.md', content: 'edited in the editor', isModified: true });
    expect(setup.recent()).toEqual(['/docs/a.md', '/docs/b.md']);
  });

  it('opens by path once, leaving the recent list alone when the document is already open', async () => {
    const first = await setup.documents.openFileByPath('/docs/a.md');
    await setup.documents.openFileByPath('/docs/b.md');
    expect(setup.recent()).toEqual(['/docs/b.md', '/docs/a.md']);

    expect(await setup.documents.openFileByPath('/docs/a.md')).toEqual(first);
    expect(setup.active()?.id).toBe(first!.id);
    expect(setup.names()).toEqual(['a.md', 'b.md']);
    expect(setup.recent()).toEqual(['/docs/b.md', '/docs/a.md']);
  });

  it('reports an unreadable file on the console only and adds nothing', async () => {
    fake.answerDialogs('/docs/gone.md', null);
    expect(await setup.documents.openFile()).toBeNull();
    expect(await setup.documents.openFileByPath('/docs/also-gone.md')).toBeNull();
    expect(await setup.documents.openFile()).toBeNull();

    expect(setup.names()).toEqual([]);
    expect(setup.recent()).toEqual([]);
    expect(setup.toasts()).toEqual([]);
    expect(consoleError.mock.calls.map((call) => [call[0], String(call[1])])).toEqual([
      ['Failed to open file:', "Error: Failed to read file: No such file or directory: '/docs/gone.md'"],
      ['Failed to open file:', "Error: Failed to read file: No such file or directory: '/docs/also-gone.md'"],
    ]);
  });
});

describe('save and save as', () => {
  it('saves a new document where the user chooses, then tells so', async () => {
    const document = setup.documents.newFile();
    setup.editor.getState().updateFileContent(document.id, 'hello');
    fake.answerDialogs('/docs/hello.md');

    const outcome = await setup.documents.saveFile();
    expect(outcome.status).toBe('saved');
    expect(fake.textOf('/docs/hello.md')).toBe('hello');
    expect(setup.active()).toMatchObject({ id: document.id, path: '/docs/hello.md', name: 'hello.md', isModified: false, isSaved: true });
    expect(setup.recent()).toEqual(['/docs/hello.md']);
    expect(setup.toasts()).toEqual([{ message: '文件 "hello.md" 已保存', type: 'success' }]);
  });

  it('changes nothing when the dialog is cancelled or nothing is open', async () => {
    expect(await setup.documents.saveFile()).toEqual({ status: 'cancelled' });
    const document = setup.documents.newFile();
    setup.editor.getState().updateFileContent(document.id, 'draft');
    fake.answerDialogs(null, null);
    expect(await setup.documents.saveFile()).toEqual({ status: 'cancelled' });
    expect(await setup.documents.saveAs()).toEqual({ status: 'cancelled' });
    expect(setup.active()).toMatchObject({ path: '', isModified: true });
    expect(setup.toasts()).toEqual([]);
  });

  it.each([
    ['a new document, in the working folder', 'saveFile', null, '/work', '/work/Untitled.md'],
    ['a new document, without a working folder, by its name alone', 'saveFile', null, null, 'Untitled.md'],
    ['"save as", beside the document\'s file', 'saveAs', '/docs/a.md', '/work', '/docs/a.md'],
    ['"save as" of a new document, in the working folder ending with "/"', 'saveAs', null, '/', '/Untitled.md'],
  ] as const)('proposes %s', async (_, operation, opened, folder, proposed) => {
    if (opened) await setup.documents.openFileByPath(opened);
    else setup.documents.newFile();
    setup.fileStore.getState().setCurrentDirectory(folder);
    fake.answerDialogs(null);
    await setup.documents[operation]();
    expect(fake.asked.at(-1)).toMatchObject({ kind: 'save', options: { defaultPath: proposed } });
  });

  it('keeps the tab on "save as" and leaves the old file as it was', async () => {
    const opened = await setup.documents.openFileByPath('/docs/a.md');
    setup.editor.getState().updateFileContent(opened!.id, 'A, second version');
    fake.answerDialogs('/docs/copy.md');

    await setup.documents.saveAs();
    expect(setup.editor.getState().files).toHaveLength(1);
    expect(setup.active()).toMatchObject({ id: opened!.id, path: '/docs/copy.md', name: 'copy.md', isModified: false });
    expect(fake.textOf('/docs/copy.md')).toBe('A, second version');
    expect(fake.textOf('/docs/a.md')).toBe('A on disk');
    expect(setup.toasts()).toEqual([{ message: '文件 "copy.md" 已另存为', type: 'success' }]);
  });

  it('writes back the byte-order mark and the line ends the file had', async () => {
    fake = createFakeShell({ '/docs/bom.md': new Uint8Array([0xef, 0xbb, 0xbf, 0x68, 0x0d, 0x0a, 0x69]) });
    setup = makeSetup();
    const opened = await setup.documents.openFileByPath('/docs/bom.md');
    setup.editor.getState().updateFileContent(opened!.id, 'h\ni\nj');
    await setup.documents.saveFile();
    expect(fake.textOf('/docs/bom.md')).toBe('\ufeffh\r\ni\r\nj');
    expect(setup.active()?.fileFormat).toEqual({ lineEnding: 'crlf', byteOrderMark: true, notUtf8: false });
  });

  it('warns when a file that is not UTF-8 opens, and saves it only once the user agreed', async () => {
    fake = createFakeShell({ '/docs/latin1.md': new Uint8Array([0x63, 0x61, 0x66, 0xe9]) });
    setup = makeSetup();
    await setup.documents.openFileByPath('/docs/latin1.md');
    expect(setup.toasts()).toEqual([{ message: expect.stringContaining('文件 "latin1.md" 不是 UTF-8 编码'), type: 'warning' }]);

    fake.answerDialogs(false, true);
    expect(await setup.documents.saveFile()).toEqual({ status: 'cancelled' });
    expect(setup.active()).toMatchObject({ isModified: false, fileFormat: { notUtf8: true } });
    expect(await setup.documents.saveFile()).toMatchObject({ status: 'saved' });
    expect(fake.textOf('/docs/latin1.md')).toBe('caf\ufffd');
    expect(setup.active()?.fileFormat).toMatchObject({ notUtf8: false });
  });

  it.each([
    { operation: 'saveFile' as const, toast: '保存文件失败', log: 'Failed to save file:' },
    { operation: 'saveAs' as const, toast: '另存为失败', log: 'Failed to save file as:' },
  ])('$operation: a failed write is shown and logged, and the document stays as it was', async ({ operation, toast, log }) => {
    const opened = await setup.documents.openFileByPath('/docs/a.md');
    setup.editor.getState().updateFileContent(opened!.id, 'unsaved');
    fake.failOn('/docs/a.md', 'disk full');
    fake.answerDialogs('/docs/a.md');

    const outcome = await setup.documents[operation]();
    expect(outcome.status).toBe('failed');
    expect(setup.active()).toMatchObject({ path: '/docs/a.md', content: 'unsaved', isModified: true, isSaved: false });
    expect(setup.toasts()).toEqual([{ message: `${toast}：disk full`, type: 'error' }]);
    expect(consoleError).toHaveBeenCalledWith(log, expect.objectContaining({ message: 'Failed to write file: disk full' }));
  });

  it('keeps text typed while the save was pending, and the document stays modified', async () => {
    const opened = await setup.documents.openFileByPath('/docs/a.md');
    const { updateFileContent } = setup.editor.getState();
    updateFileContent(opened!.id, 'typed before saving');
    fake.holdWrites();

    const saving = setup.documents.saveFile();
    updateFileContent(opened!.id, 'typed before saving, and more while the save was pending');
    fake.releaseWrites();
    await saving;

    expect(fake.textOf('/docs/a.md')).toBe('typed before saving');
    expect(setup.active()).toMatchObject({
      content: 'typed before saving, and more while the save was pending',
      isModified: true,
      isSaved: false,
    });

    await setup.documents.saveFile();
    expect(fake.textOf('/docs/a.md')).toBe('typed before saving, and more while the save was pending');
    expect(setup.active()).toMatchObject({ isModified: false, isSaved: true });
  });

  it('gives a new document its path even when typing went on during the save', async () => {
    const document = setup.documents.newFile();
    setup.editor.getState().updateFileContent(document.id, 'first');
    fake.answerDialogs('/docs/new.md');
    fake.holdWrites();

    const saving = setup.documents.saveFile();
    await vi.waitFor(() => expect(fake.asked).toHaveLength(1));
    setup.editor.getState().updateFileContent(document.id, 'first and second');
    fake.releaseWrites();
    await saving;

    expect(setup.active()).toMatchObject({ path: '/docs/new.md', name: 'new.md', content: 'first and second', isModified: true });
  });

  it('runs the saves of one document one at a time, so a late save cannot undo a save as', async () => {
    const opened = await setup.documents.openFileByPath('/docs/a.md');
    setup.editor.getState().updateFileContent(opened!.id, 'A edited');
    fake.answerDialogs('/docs/copy.md');
    fake.holdWrites();

    const slow = setup.documents.saveFile();
    const copy = setup.documents.saveAs();
    await new Promise((resolve) => setTimeout(resolve, 0));
    // Native writes end in any order: here the one asked for last ends first.
    fake.releaseWrites('newest-first');
    expect((await slow).status).toBe('saved');
    expect((await copy).status).toBe('saved');

    expect(fake.peakWrites()).toBe(1);
    expect(setup.active()).toMatchObject({ path: '/docs/copy.md', name: 'copy.md', isModified: false });
    setup.editor.getState().updateFileContent(opened!.id, 'A edited again');
    await setup.documents.saveFile();
    expect(fake.textOf('/docs/copy.md')).toBe('A edited again');
    expect(fake.textOf('/docs/a.md')).toBe('A edited');
  });

  it('before the window closes, lets a save under way finish before saving the modified documents', async () => {
    const latin1 = new Uint8Array([0x63, 0x61, 0x66, 0xe9]);
    fake = createFakeShell({ '/docs/a.md': 'A on disk', '/docs/latin1.md': latin1, '/docs/b.md': 'B on disk' });
    setup = makeSetup();
    const a = await setup.documents.openFileByPath('/docs/a.md');
    const notUtf8 = await setup.documents.openFileByPath('/docs/latin1.md');
    const b = await setup.documents.openFileByPath('/docs/b.md');
    setup.editor.getState().updateFileContent(a!.id, 'A, typed and left in the background');
    setup.editor.getState().updateFileContent(notUtf8!.id, 'converting it is the user\'s call');
    setup.editor.getState().updateFileContent(b!.id, 'B, being saved');
    fake.holdWrites();
    const pending = setup.documents.saveFile();
    let finished = false;
    const closing = setup.documents.finishBeforeClose(true).then(() => {
      finished = true;
    });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(finished).toBe(false);

    fake.releaseWrites();
    await closing;
    expect((await pending).status).toBe('saved');
    expect(fake.textOf('/docs/a.md')).toBe('A, typed and left in the background');
    expect(fake.textOf('/docs/b.md')).toBe('B, being saved');
    expect(fake.bytesOf('/docs/latin1.md')).toEqual(latin1);
    expect(fake.asked).toEqual([]);
    expect(setup.editor.getState().files.map((file) => file.isModified)).toEqual([false, true, false]);
  });

  it('opens and saves as usual when the stored recent list was damaged', async () => {
    localStorage.setItem('recent-files', '[null]');
    localStorage.setItem('file-storage', JSON.stringify({ state: { recentFiles: {} }, version: 0 }));
    const fileStore = createFileStore();
    fileStore.getState().initRecentFiles();
    const toasts = createToastStore();
    const editor = createEditorStore();
    const documents = createDocumentService({ files: createFileService(fake.shell), editor, fileStore, toasts });

    const opened = await documents.openFileByPath('/docs/a.md');
    editor.getState().updateFileContent(opened!.id, 'A, saved');
    expect((await documents.saveFile()).status).toBe('saved');
    expect(fake.textOf('/docs/a.md')).toBe('A, saved');
    expect(fileStore.getState().recentFiles.map((file) => file.path)).toEqual(['/docs/a.md']);
    expect(toasts.getState().toasts.map((toast) => toast.message)).toEqual(['文件 "a.md" 已保存']);
  });

  it('closing a document while its save is pending brings nothing back', async () => {
    const opened = await setup.documents.openFileByPath('/docs/a.md');
    fake.holdWrites();
    const saving = setup.documents.saveFile();
    setup.documents.closeFile(opened!.id);
    fake.releaseWrites();
    await saving;
    expect(setup.names()).toEqual([]);
  });
});

describe('reopening in another encoding', () => {
  const LATIN_1_CRLF = new Uint8Array([0x63, 0x61, 0x66, 0xe9, 0x0d, 0x0a, 0x6e, 0x61, 0xef, 0x76, 0x65]);

  async function openLatin1() {
    fake = createFakeShell({ '/docs/latin1.md': LATIN_1_CRLF });
    setup = makeSetup();
    const opened = await setup.documents.openFileByPath('/docs/latin1.md');
    return opened!.id;
  }

  it('shows the text in the encoding chosen and saves it back byte for byte, auto-save allowed', async () => {
    const id = await openLatin1();
    expect(await setup.documents.reopenInEncoding(id, 'latin1')).toBe(true);
    expect(setup.active()).toMatchObject({
      content: 'café\nnaïve',
      isModified: false,
      fileFormat: { lineEnding: 'crlf', byteOrderMark: false, notUtf8: false, encoding: 'ISO-8859-1' },
    });

    expect(await setup.documents.saveFile({ unattended: true })).toMatchObject({ status: 'saved' });
    expect(fake.bytesOf('/docs/latin1.md')).toEqual(LATIN_1_CRLF);

    setup.editor.getState().updateFileContent(id, 'café\nnaïve à');
    expect(await setup.documents.saveFile()).toMatchObject({ status: 'saved' });
    expect([...fake.bytesOf('/docs/latin1.md')!].slice(-3)).toEqual([0x65, 0x20, 0xe0]);
  });

  it('refuses a character the encoding cannot hold, writing nothing and saying which and where', async () => {
    const id = await openLatin1();
    await setup.documents.reopenInEncoding(id, 'latin1');
    setup.editor.getState().updateFileContent(id, 'café\n5 €');

    expect(await setup.documents.saveFile()).toMatchObject({ status: 'failed' });
    expect(fake.bytesOf('/docs/latin1.md')).toEqual(LATIN_1_CRLF);
    expect(setup.active()).toMatchObject({ isModified: true, content: 'café\n5 €' });
    expect(setup.toasts().at(-1)).toEqual({
      message: "保存文件失败：'€' (U+20AC) on line 2 cannot be written in ISO-8859-1",
      type: 'error',
    });
  });

  it('asks before unsaved edits go, and keeps them when the user declines', async () => {
    const id = await openLatin1();
    setup.editor.getState().updateFileContent(id, 'my edits');
    fake.answerDialogs(false);
    expect(await setup.documents.reopenInEncoding(id, 'latin1')).toBe(false);
    expect(setup.active()).toMatchObject({ content: 'my edits', isModified: true, fileFormat: { notUtf8: true } });
    expect(fake.asked).toEqual([{ kind: 'confirm', message: expect.stringContaining('将丢弃你未保存的修改') }]);
  });

  it('names the reason when the file cannot be read in the encoding, and keeps the document', async () => {
    const id = await openLatin1();
    expect(await setup.documents.reopenInEncoding(id, 'klingon')).toBe(false);
    expect(setup.active()).toMatchObject({ content: 'caf\ufffd\nna\ufffdve', fileFormat: { notUtf8: true } });
    expect(setup.toasts().at(-1)).toEqual({
      message: '无法以 klingon 重新打开 "latin1.md"：unknown encoding \'klingon\'',
      type: 'error',
    });
  });

  it('goes back to UTF-8, where the file is again not valid', async () => {
    const id = await openLatin1();
    await setup.documents.reopenInEncoding(id, 'latin1');
    expect(await setup.documents.reopenInEncoding(id, 'UTF-8')).toBe(true);
    expect(setup.active()?.fileFormat).toEqual({ lineEnding: 'crlf', byteOrderMark: false, notUtf8: true });
  });

  it('reloads a file changed on disk in the document\'s encoding', async () => {
    const id = await openLatin1();
    await setup.documents.reopenInEncoding(id, 'latin1');
    fake.changeOnDisk('/docs/latin1.md', 'plain ascii');
    await setup.documents.checkFilesOnDisk(['/docs/latin1.md']);
    expect(setup.active()).toMatchObject({ content: 'plain ascii', fileFormat: { encoding: 'ISO-8859-1' } });
  });
});

describe('files changed on disk behind the editor', () => {
  const encode = (text: string) => new TextEncoder().encode(text);

  it('reloads unmodified documents, keeps modified ones and names them in a warning', async () => {
    fake = createFakeShell({ '/w/a.md': 'old a', '/w/b.md': 'old b', '/w/c.md': 'old c', '/w/d.md': 'old d' });
    setup = makeSetup();
    for (const name of ['a', 'b', 'c', 'd']) await setup.documents.openFileByPath(`/w/${name}.md`);
    const byName = (name: string) => setup.editor.getState().files.find((file) => file.name === name)!;
    setup.editor.getState().updateFileContent(byName('b.md').id, 'my edits of b');
    for (const name of ['a', 'b', 'c', 'd']) await fake.shell.writeFile(`/w/${name}.md`, encode(`new ${name}`));

    // As the folder search reports them: relative to the program's working folder.
    await setup.documents.reloadChangedFiles(['./w/a.md', './w/b.md', '/w/d.md']);

    expect(byName('a.md')).toMatchObject({ content: 'new a', isModified: false, isSaved: true });
    expect(byName('b.md')).toMatchObject({ content: 'my edits of b', isModified: true });
    expect(byName('c.md').content).toBe('old c');
    expect(byName('d.md').content).toBe('new d');
    expect(setup.toasts()).toEqual([
      { message: '以下文档有未保存的修改，其文件已在磁盘上被替换，未重新载入：b.md', type: 'warning' },
    ]);
  });

  it('leaves a document whose file can no longer be read as it was', async () => {
    await setup.documents.openFileByPath('/docs/a.md');
    fake.failOn('/docs/a.md', 'Permission denied');
    await setup.documents.reloadChangedFiles(['/docs/a.md']);
    expect(setup.active()).toMatchObject({ content: 'A on disk', isModified: false });
    expect(setup.toasts()).toEqual([]);
    expect(consoleError).toHaveBeenCalledWith('Failed to open file:', expect.any(Error));
  });
});
