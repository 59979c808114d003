import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { createDocumentService } from '../services/documentService';
import { createFakeShell, type FakeShell } from '../services/fakeShell';
import { createFileService } from '../services/fileService';
import { createEditorStore } from '../stores/editorStore';
import { createFileStore } from '../stores/fileStore';
import { createSettingsStore } from '../stores/settingsStore';
import { createToastStore } from '../stores/toastStore';
import { startAutoSave } from './autoSave';

let fake: FakeShell;
let stop: () => void;
let setup: ReturnType<typeof makeSetup>;
let consoleLog: MockInstance<typeof console.log>;
let consoleError: MockInstance<typeof console.error>;

function makeSetup() {
  const editor = createEditorStore();
  const settings = createSettingsStore();
  const toasts = createToastStore();
  const documents = createDocumentService({
    files: createFileService(fake.shell),
    editor,
    fileStore: createFileStore(),
    toasts,
  });
  stop = startAutoSave({ editor, settings, documents });
  return { editor, settings, documents, toasts };
}

async function openAndEdit(path: string, text: string) {
  const document = await setup.documents.openFileByPath(path);
  setup.editor.getState().updateFileContent(document!.id, text);
  return document!;
}

/** Lets timers fire and the awaited writes they start finish. */
async function passSeconds(seconds: number) {
  await vi.advanceTimersByTimeAsync(seconds * 1000);
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  fake = createFakeShell({ '/docs/a.md': 'on disk', '/docs/b.md': 'b on disk' });
  consoleLog = vi.spyOn(console, 'log').mockImplementation(() => {});
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  setup = makeSetup();
});

afterEach(() => {
  stop();
  vi.useRealTimers();
  consoleLog.mockRestore();
  consoleError.mockRestore();
});

describe('AutoSave', () => {
  it('waits for a whole idle interval after the last change, then saves once and says so', async () => {
    const document = await openAndEdit('/docs/a.md', 'edit 1');
    for (let edit = 2; edit <= 12; edit += 1) {
      await passSeconds(5);
      setup.editor.getState().updateFileContent(document.id, `edit ${edit}`);
    }
    expect(fake.textOf('/docs/a.md')).toBe('on disk');

    await passSeconds(29);
    expect(fake.textOf('/docs/a.md')).toBe('on disk');
    await passSeconds(1);
    expect(fake.textOf('/docs/a.md')).toBe('edit 12');
    expect(setup.documents.getCurrentFile()?.isModified).toBe(false);
    expect(consoleLog).toHaveBeenCalledWith('Auto saved:', 'a.md');
    expect(setup.toasts.getState().toasts.map((toast) => toast.message)).toEqual(['文件 "a.md" 已保存']);

    await passSeconds(120);
    expect(consoleLog).toHaveBeenCalledTimes(1);
  });

  it('saves only the active document, and never one without a path', async () => {
    const background = await openAndEdit('/docs/a.md', 'a edited');
    setup.documents.newFile();
    setup.editor.getState().updateFileContent(setup.documents.getCurrentFile()!.id, 'never saved');
    await passSeconds(90);
    expect(fake.textOf('/docs/a.md')).toBe('on disk');
    expect(fake.asked).toEqual([]);

    setup.editor.getState().setActiveFile(background.id);
    await passSeconds(30);
    expect(fake.textOf('/docs/a.md')).toBe('a edited');
  });

  it('never saves a document read from a file that was not UTF-8: saving would convert it', async () => {
    fake = createFakeShell({ '/docs/latin1.md': new Uint8Array([0x63, 0x61, 0x66, 0xe9]) });
    stop();
    setup = makeSetup();
    await openAndEdit('/docs/latin1.md', 'caf\ufffd edited');
    await passSeconds(120);
    expect([...fake.bytesOf('/docs/latin1.md')!]).toEqual([0x63, 0x61, 0x66, 0xe9]);
    expect(fake.asked).toEqual([]);
    expect(setup.documents.getCurrentFile()).toMatchObject({ isModified: true });
  });

  it('follows the settings: off means no save, and a new interval applies at once', async () => {
    await openAndEdit('/docs/a.md', 'edited');
    setup.settings.getState().setAutoSave(false);
    await passSeconds(120);
    expect(fake.textOf('/docs/a.md')).toBe('on disk');

    setup.settings.getState().setAutoSave(true);
    setup.settings.getState().setAutoSaveInterval(0);
    await passSeconds(120);
    expect(fake.textOf('/docs/a.md')).toBe('on disk');

    setup.settings.getState().setAutoSaveInterval(5);
    await passSeconds(5);
    expect(fake.textOf('/docs/a.md')).toBe('edited');
  });

  it('logs a failed save and keeps the document modified', async () => {
    await openAndEdit('/docs/a.md', 'edited');
    fake.failOn('/docs/a.md', 'disk full');
    await passSeconds(30);
    expect(consoleError).toHaveBeenCalledWith('Auto save failed:', expect.objectContaining({ message: 'Failed to write file: disk full' }));
    expect(setup.documents.getCurrentFile()).toMatchObject({ isModified: true });
    expect(setup.toasts.getState().toasts.map((toast) => toast.message)).toEqual(['保存文件失败：disk full']);
  });

  it('stops for good when stopped', async () => {
    await openAndEdit('/docs/a.md', 'edited');
    stop();
    await passSeconds(120);
    expect(fake.textOf('/docs/a.md')).toBe('on disk');
  });
});

describe('AutoSave and files changed on disk', () => {
  it.each([
    { case: 'told by the folder replace', told: true },
    { case: 'told by nobody', told: false },
  ])('never writes the old text back over a replace across files ($case)', async ({ told }) => {
    const document = await openAndEdit('/docs/a.md', 'my edits');
    fake.changeOnDisk('/docs/a.md', 'replaced across files');
    if (told) await setup.documents.reloadChangedFiles(['/docs/a.md']);

    await passSeconds(95);
    expect(fake.textOf('/docs/a.md')).toBe('replaced across files');
    expect(setup.editor.getState().files.find((file) => file.id === document.id)).toMatchObject({
      content: 'my edits',
      isModified: true,
      diskChange: 'changed',
    });
    expect(fake.asked).toEqual([]);
  });

  it('leaves a deleted file deleted', async () => {
    const document = await openAndEdit('/docs/a.md', 'my edits');
    fake.removeOnDisk('/docs/a.md');
    await setup.documents.checkFilesOnDisk(['/docs/a.md']);
    await passSeconds(65);
    expect(fake.textOf('/docs/a.md')).toBeUndefined();
    expect(setup.editor.getState().files.find((file) => file.id === document.id)?.diskChange).toBe('deleted');
  });
});
