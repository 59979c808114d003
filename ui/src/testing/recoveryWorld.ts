import { createRecovery } from '../services/recovery/recoveryService';
import { RECOVERY_TIMING } from '../services/recovery/recoveryWriter';
import { createClosedTabsStore } from '../stores/closedTabsStore';
import { createEditorStore, type OpenDocument } from '../stores/editorStore';
import { createToastStore } from '../stores/toastStore';
import { createFakeRecoveryDisk } from './fakeRecoveryDisk';

type FakeRecoveryDisk = ReturnType<typeof createFakeRecoveryDisk>;

/** A document as read from a file: unmodified, id from its path. */
export function fileDocument(path: string, content: string, id = `id:${path}`): OpenDocument {
  const at = new Date('2026-01-01T00:00:00Z');
  return {
    id,
    path,
    name: path.slice(path.lastIndexOf('/') + 1),
    content,
    isModified: false,
    isSaved: true,
    createdAt: at,
    updatedAt: at,
    cursorPosition: { line: 1, column: 1 },
    scrollPosition: 0,
  };
}

export function untitledDocument(id: string, name = 'Untitled.md'): OpenDocument {
  return { ...fileDocument('', '', id), name, isSaved: false };
}

/**
 * One run of the program as the recovery service sees it: its own stores, the
 * user's files (`disk`, by path) and the recovery folder, both of which a
 * `restart` hands to the next run.
 */
export function createRecoveryWorld(
  files: Map<string, string> = new Map(),
  folder: FakeRecoveryDisk = createFakeRecoveryDisk(),
) {
  const editor = createEditorStore();
  const closedTabs = createClosedTabsStore();
  const toasts = createToastStore();
  const read = async (path: string) => {
    const text = files.get(path);
    if (text === undefined) throw new Error(`Failed to read file: '${path}': No such file or directory`);
    return fileDocument(path, text, `read:${path}`);
  };
  const recovery = createRecovery({
    disk: folder.disk,
    editor,
    closedTabs,
    toasts,
    read,
    surface: () => null,
    afterLayout: (step) => step(),
  });
  const state = () => editor.getState();
  const byName = (name: string) => state().files.find((file) => file.name === name)!;

  return {
    editor,
    closedTabs,
    toasts,
    recovery,
    files,
    folder,
    /** Tabs as "name", with "*" when modified; the active one in brackets. */
    tabs: () =>
      state().files.map((file) => {
        const tab = `${file.name}${file.isModified ? '*' : ''}`;
        return file.id === state().activeFileId ? `[${tab}]` : tab;
      }),
    byName,
    messages: () => toasts.getState().toasts.map((toast) => toast.message),
    /** Opens a file of `files`; its id is its name without the extension. */
    open: (path: string) => {
      const name = path.slice(path.lastIndexOf('/') + 1);
      state().addFile(fileDocument(path, files.get(path) ?? '', name.replace(/\.[^.]*$/, '')));
    },
    newUntitled: (id: string, name?: string) => state().addFile(untitledDocument(id, name)),
    type: (name: string, text: string) => state().updateFileContent(byName(name).id, text),
    save: (name: string) => {
      const document = byName(name);
      files.set(document.path, document.content);
      state().updateFile(document.id, { isModified: false, isSaved: true });
    },
    close: (name: string) => state().removeFile(byName(name).id),
    /** Ends this run as a kill would (nothing more is written) and starts the next on the same disk and folder. */
    restart: () => {
      recovery.stop();
      return createRecoveryWorld(files, folder);
    },
  };
}

/** Lets fake reads and writes run to their end. */
export async function settleRecovery(): Promise<void> {
  for (let round = 0; round < 20; round += 1) await Promise.resolve();
}

export const QUIET_MS = RECOVERY_TIMING.quietMs;
