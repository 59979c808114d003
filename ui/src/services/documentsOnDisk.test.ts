import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { createEditorStore } from '../stores/editorStore';
import { createFileStore } from '../stores/fileStore';
import { createToastStore } from '../stores/toastStore';
import { changedOnDiskQuestion, createDocumentService, reloadQuestion, SAVE_AS_LABEL } from './documentService';
import { createFakeShell, type FakeShell } from './fakeShell';
import { createFileService } from './fileService';

let fake: FakeShell;
let setup: ReturnType<typeof makeSetup>;
let consoleError: MockInstance<typeof console.error>;

function makeSetup() {
  const editor = createEditorStore();
  const toasts = createToastStore();
  const reloaded: { id: string; text: string }[] = [];
  const documents = createDocumentService({
    files: createFileService(fake.shell),
    editor,
    fileStore: createFileStore(),
    toasts,
    showReloaded: (id, text) => reloaded.push({ id, text }),
  });
  return {
    editor,
    toasts,
    documents,
    reloaded,
    active: () => documents.getCurrentFile()!,
    edit: (text: string) => editor.getState().updateFileContent(documents.getCurrentFile()!.id, text),
    questions: () => fake.asked.filter((ask) => ask.kind === 'confirm').map((ask) => ask.kind === 'confirm' && ask.message),
  };
}

beforeEach(async () => {
  localStorage.clear();
  fake = createFakeShell({ '/w/a.md': 'as read' });
  setup = makeSetup();
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  await setup.documents.openFileByPath('/w/a.md');
});
afterEach(() => consoleError.mockRestore());

describe('a save over a file that changed on disk', () => {
  it.each([
    { answer: true, onDisk: 'my edits', outcome: 'saved', bar: undefined, modified: false },
    { answer: false, onDisk: 'theirs', outcome: 'cancelled', bar: 'changed', modified: true },
  ])('asks first; answered $answer, the file holds "$onDisk"', async ({ answer, onDisk, outcome, bar, modified }) => {
    setup.edit('my edits');
    fake.changeOnDisk('/w/a.md', 'theirs');
    fake.answerDialogs(answer);

    expect((await setup.documents.saveFile()).status).toBe(outcome);
    expect(setup.questions()).toEqual([changedOnDiskQuestion('a.md')]);
    expect(fake.textOf('/w/a.md')).toBe(onDisk);
    expect(setup.active()).toMatchObject({ content: 'my edits', diskChange: bar, isModified: modified });
  });

  it('unattended, asks nothing and writes nothing: the bar tells', async () => {
    setup.edit('my edits');
    fake.changeOnDisk('/w/a.md', 'theirs');
    expect((await setup.documents.saveFile({ unattended: true })).status).toBe('changedOnDisk');
    expect(setup.questions()).toEqual([]);
    expect(fake.textOf('/w/a.md')).toBe('theirs');
    expect(setup.active()).toMatchObject({ content: 'my edits', diskChange: 'changed', isModified: true });
  });

  it('is not asked about the document\'s own earlier saves, nor a file only touched since', async () => {
    setup.edit('first save');
    await setup.documents.saveFile();
    await setup.documents.checkFilesOnDisk(['/w/a.md']);
    fake.touchOnDisk('/w/a.md');
    await setup.documents.checkFilesOnDisk(['/w/a.md']);
    setup.edit('second save');
    expect((await setup.documents.saveFile()).status).toBe('saved');
    expect(setup.questions()).toEqual([]);
    expect(fake.textOf('/w/a.md')).toBe('second save');
  });
});

describe('looking at a file again', () => {
  it('an unmodified document takes the new text quietly, shown in its editor', async () => {
    fake.changeOnDisk('/w/a.md', 'theirs');
    await setup.documents.checkFilesOnDisk(['/w/a.md']);
    expect(setup.active()).toMatchObject({ content: 'theirs', isModified: false, diskChange: undefined });
    expect(setup.reloaded).toEqual([{ id: setup.active().id, text: 'theirs' }]);
    expect(setup.toasts.getState().toasts).toEqual([]);
  });

  it('a modified document keeps its text and shows the bar; "重新加载" asks, then takes the file\'s text', async () => {
    setup.edit('my edits');
    fake.changeOnDisk('/w/a.md', 'theirs');
    await setup.documents.checkFilesOnDisk(['/w/a.md']);
    expect(setup.active()).toMatchObject({ content: 'my edits', isModified: true, diskChange: 'changed' });

    fake.answerDialogs(false, true);
    await setup.documents.reloadFromDisk(setup.active().id);
    expect(setup.active()).toMatchObject({ content: 'my edits', diskChange: 'changed' });
    await setup.documents.reloadFromDisk(setup.active().id);
    expect(setup.questions()).toEqual([reloadQuestion('a.md'), reloadQuestion('a.md')]);
    expect(setup.active()).toMatchObject({ content: 'theirs', isModified: false, diskChange: undefined });
  });

  it('"保留我的版本" hides the bar, and the next save writes over the file it has seen without asking', async () => {
    setup.edit('my edits');
    fake.changeOnDisk('/w/a.md', 'theirs');
    await setup.documents.checkFilesOnDisk(['/w/a.md']);
    await setup.documents.keepMyVersion(setup.active().id);
    expect(setup.active()).toMatchObject({ content: 'my edits', isModified: true, diskChange: undefined });

    expect((await setup.documents.saveFile()).status).toBe('saved');
    expect(setup.questions()).toEqual([]);
    expect(fake.textOf('/w/a.md')).toBe('my edits');
  });

  it('a deleted file: the document stays open and modified, and saving writes the file again', async () => {
    fake.removeOnDisk('/w/a.md');
    await setup.documents.checkFilesOnDisk(['/w/a.md']);
    expect(setup.active()).toMatchObject({ content: 'as read', isModified: true, diskChange: 'deleted' });

    expect((await setup.documents.saveFile()).status).toBe('saved');
    expect(fake.textOf('/w/a.md')).toBe('as read');
    expect(setup.active()).toMatchObject({ isModified: false, diskChange: undefined });
  });

  it('a deleted file that another program creates again before the save is not written over unasked', async () => {
    fake.removeOnDisk('/w/a.md');
    await setup.documents.checkFilesOnDisk(['/w/a.md']);
    fake.changeOnDisk('/w/a.md', 'someone else\'s');
    fake.answerDialogs(false);
    expect((await setup.documents.saveFile()).status).toBe('cancelled');
    expect(fake.textOf('/w/a.md')).toBe('someone else\'s');
  });

  it('waits for a save under way: the document\'s own write is no change', async () => {
    setup.edit('saving');
    fake.holdWrites();
    const saving = setup.documents.saveFile();
    const looking = setup.documents.checkFilesOnDisk(['/w/a.md']);
    fake.releaseWrites();
    await Promise.all([saving, looking]);
    expect(setup.active()).toMatchObject({ content: 'saving', isModified: false, diskChange: undefined });
  });
});

describe('a failed save', () => {
  it.each([
    { operation: 'saveFile' as const, dialogs: [], toast: '保存文件失败：Permission denied (os error 13)' },
    { operation: 'saveAs' as const, dialogs: ['/w/a.md'], toast: '另存为失败：Permission denied (os error 13)' },
  ])('$operation names the system\'s reason and offers "另存为…"', async ({ operation, dialogs, toast }) => {
    setup.edit('unsaved');
    fake.failOn('/w/a.md', "Failed to write file '/w/a.md': Permission denied (os error 13)");
    fake.answerDialogs(...dialogs);
    expect((await setup.documents[operation]()).status).toBe('failed');
    const [shown] = setup.toasts.getState().toasts;
    expect(shown).toMatchObject({ message: toast, type: 'error', actions: [{ label: SAVE_AS_LABEL }] });

    fake.answerDialogs('/w/elsewhere.md');
    shown.actions![0].run();
    await vi.waitFor(() => expect(fake.textOf('/w/elsewhere.md')).toBe('unsaved'));
    expect(setup.active()).toMatchObject({ path: '/w/elsewhere.md', isModified: false });
  });
});
