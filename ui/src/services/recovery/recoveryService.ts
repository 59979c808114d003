import { v4 as uuidv4 } from 'uuid';
import type { StoreApi } from 'zustand';
import type { EditingSurface } from '../../actions/editing/editingSurfaces';
import type { ClosedTabsStore } from '../../stores/closedTabsStore';
import type { EditorState, EditorStore, OpenDocument } from '../../stores/editorStore';
import type { ToastStore } from '../../stores/toastStore';
import { besideName, restoreUnsavedText, unsavedDocument, type ReadDocument } from './documentRestore';
import { restoreLastRun, type RestoredRun } from './lastRunRestore';
import type { RecoveryDisk } from './recoveryDisk';
import {
  CLOSED_FILE,
  holdsUnsavedText,
  isDocumentFileName,
  readClosedTabs,
  readDocumentRecord,
  readSessionRecord,
  SESSION_FILE,
  textFingerprint,
  type DocumentRecord,
} from './recoveryRecords';
import { createRecoveryWriter, type RecoveryTiming, type RecoveryWriter } from './recoveryWriter';
import { createViewPlaces } from './viewPlaces';

export interface RecoveryDependencies {
  disk: RecoveryDisk;
  editor: StoreApi<EditorStore>;
  closedTabs: StoreApi<ClosedTabsStore>;
  toasts: StoreApi<ToastStore>;
  /** Reads a file as an unmodified document. */
  read: ReadDocument;
  surface: () => EditingSurface | null;
  timing?: RecoveryTiming;
  afterLayout?: (step: () => void) => void;
}

/** How long the toast of a closed tab offers to bring it back. */
export const CLOSED_TOAST_MS = 8000;
const RESTORED_TOAST_MS = 8000;

export const closedTabMessage = (name: string) => `已关闭「${name}」，未保存的改动可恢复`;
export const UNDO_CLOSE_LABEL = '撤销';

function causeOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The file text a document's edits were made on: kept as text, its fingerprint made when first needed. */
interface Base {
  text: string | null;
  mark: string | null;
}

/**
 * Nothing typed is lost: the unsaved text of the open documents is kept in
 * the recovery folder while the program runs and brought back with the last
 * run's tabs at the next start; closed tabs can be opened again, with their
 * unsaved text, for this run and the next. Where the folder cannot be
 * written, the program says so once and goes on without it.
 */
export function createRecovery({ disk, editor, closedTabs, toasts, read, surface, timing, afterLayout }: RecoveryDependencies) {
  const places = createViewPlaces({ editor, surface, afterLayout });
  const bases = new Map<string, Base>();
  let writer: RecoveryWriter | null = null;
  let started: Promise<void> | null = null;
  let reportedOff = false;
  const unsubscribe: (() => void)[] = [];

  function reportOff(error: unknown): void {
    if (reportedOff) return;
    reportedOff = true;
    console.error('[recovery] The recovery folder cannot be used:', error);
    toasts.getState().addToast(`崩溃恢复已关闭：无法写入恢复文件夹（${causeOf(error)}）`, 'warning', 0);
  }

  function baseOf(id: string): string | null {
    const base = bases.get(id);
    if (!base) return null;
    base.mark ??= base.text === null ? null : textFingerprint(base.text);
    return base.mark;
  }

  function keepClosed(document: OpenDocument): void {
    const unsaved = holdsUnsavedText(document);
    // An untitled document never typed in holds nothing to bring back.
    if (!unsaved && document.path === '') return;
    closedTabs.getState().push({
      id: document.id,
      path: document.path,
      name: document.name,
      content: unsaved ? document.content : null,
      base: document.path === '' ? null : baseOf(document.id),
      caret: places.caretOf(document.id),
    });
    if (unsaved) {
      toasts.getState().addToast(closedTabMessage(document.name), 'info', CLOSED_TOAST_MS, [
        { label: UNDO_CLOSE_LABEL, run: () => void reopenClosedTab(document.id) },
      ]);
    }
  }

  function followDocuments(state: EditorState, previous: EditorState): void {
    const open = new Set(state.files.map((document) => document.id));
    for (const document of previous.files) {
      if (open.has(document.id)) continue;
      keepClosed(document);
      bases.delete(document.id);
      places.forget(document.id);
    }
    for (const document of state.files) {
      if (document.isModified || document.path === '') continue;
      if (bases.get(document.id)?.text !== document.content) bases.set(document.id, { text: document.content, mark: null });
    }
  }

  function observe(state: EditorState, previous: EditorState): void {
    places.observe(state, previous);
    if (state.files !== previous.files) followDocuments(state, previous);
    if (
      state.files !== previous.files ||
      state.activeFileId !== previous.activeFileId ||
      state.viewMode !== previous.viewMode ||
      state.cursorPosition !== previous.cursorPosition
    )
      writer?.schedule();
  }

  /** Adds documents brought back, the last one active. */
  function addAll(documents: OpenDocument[]): void {
    for (const document of documents) editor.getState().addFile(document);
  }

  /** Opens the closed tab `id` again, or the last one closed; its unsaved text comes back with it. */
  async function reopenClosedTab(id?: string): Promise<void> {
    const tab = closedTabs.getState().take(id);
    if (!tab) return;
    const open = tab.path === '' ? undefined : editor.getState().files.find((file) => file.path === tab.path);
    if (tab.content === null) {
      if (open) {
        editor.getState().setActiveFile(open.id);
        return;
      }
      try {
        addAll([{ ...(await read(tab.path)), id: tab.id }]);
      } catch (error) {
        toasts.getState().addToast(`无法重新打开「${tab.name}」：${causeOf(error)}`, 'error');
        return;
      }
    } else if (open) {
      // The file is open again meanwhile: the closed text must not take its place.
      addAll([unsavedDocument(uuidv4(), '', besideName(tab.name), tab.content)]);
      return;
    } else {
      const restored = await restoreUnsavedText({ ...tab, content: tab.content }, read);
      addAll(restored.documents);
      if (restored.changedOnDisk) {
        toasts.getState().addToast(`「${tab.name}」在磁盘上已被改动：未保存的改动已作为单独的文档打开`, 'warning', 0);
        return;
      }
      bases.set(tab.id, { text: null, mark: tab.base });
    }
    if (tab.caret) places.place(tab.id, tab.caret);
  }

  function showRestored(run: RestoredRun, unsaved: DocumentRecord[]): void {
    const { files, activeFileId } = editor.getState();
    // A file opened while the last run was read (named on the command line) stays, and stays active.
    const openPaths = new Set(files.map((file) => file.path).filter((path) => path !== ''));
    const documents = run.documents.filter((document) => document.isModified || !openPaths.has(document.path));
    editor.setState({ files: [...documents, ...files], activeFileId: activeFileId ?? run.activeId });
    if (run.viewMode) editor.getState().setViewMode(run.viewMode);
    for (const record of unsaved) {
      const document = documents.find((candidate) => candidate.id === record.id);
      if (document?.isModified) bases.set(record.id, { text: null, mark: record.base });
    }
    for (const [id, caret] of run.carets) if (documents.some((document) => document.id === id)) places.place(id, caret);

    const { addToast } = toasts.getState();
    if (run.recovered.length > 0)
      addToast(`已恢复 ${run.recovered.length} 个文档的未保存改动：${run.recovered.join('、')}`, 'info', RESTORED_TOAST_MS);
    for (const name of run.changedOnDisk)
      addToast(`「${name}」在上次退出后已在磁盘上被改动：未保存的改动已作为单独的文档恢复`, 'warning', 0);
    if (run.missing.length > 0) addToast(`上次打开的文件已不存在：${run.missing.join('、')}`, 'warning', 0);
  }

  async function readIfThere(names: string[], name: string): Promise<string | null> {
    if (!names.includes(name)) return null;
    try {
      return await disk.read(name);
    } catch (error) {
      console.error(`[recovery] Failed to read ${name}:`, error);
      return null;
    }
  }

  async function restoreAndKeep(): Promise<void> {
    unsubscribe.push(editor.subscribe(observe));
    let names: string[];
    try {
      await disk.open();
      names = await disk.list();
    } catch (error) {
      reportOff(error);
      return;
    }
    const sessionText = await readIfThere(names, SESSION_FILE);
    const closedText = await readIfThere(names, CLOSED_FILE);
    const unsaved: DocumentRecord[] = [];
    // Only the files read back are the writer's to replace and remove; one it cannot read stays as it is.
    const found = names.filter((name) => (name === SESSION_FILE && sessionText !== null) || (name === CLOSED_FILE && closedText !== null));
    for (const name of names.filter(isDocumentFileName)) {
      const record = readDocumentRecord((await readIfThere(names, name)) ?? '');
      if (!record) continue;
      unsaved.push(record);
      found.push(name);
    }
    const session = sessionText === null ? null : readSessionRecord(sessionText);
    showRestored(await restoreLastRun({ session, unsaved }, read), unsaved);
    if (closedText !== null) closedTabs.getState().replaceAll([...readClosedTabs(closedText), ...closedTabs.getState().tabs]);

    writer = createRecoveryWriter({
      disk,
      editor,
      closedTabs,
      baseOf,
      caretOf: places.caretOf,
      found,
      onFailure: reportOff,
      timing,
    });
    unsubscribe.push(closedTabs.subscribe(() => writer?.schedule()));
    // The documents brought back may have new ids, and what the last run left over goes.
    writer.schedule();
  }

  return {
    /** Brings back the last run, then keeps the folder in step; runs once. */
    start: (): Promise<void> => (started ??= restoreAndKeep()),
    /** Resolves once the last run's documents are back (at once when nothing is being restored). */
    whenRestored: (): Promise<void> => started ?? Promise.resolve(),
    /** Writes what changed now; before the window closes. */
    flush: async (): Promise<void> => {
      await started;
      await writer?.flush();
    },
    reopenClosedTab,
    /** Stops following the editor; nothing more is written. */
    stop: (): void => {
      unsubscribe.splice(0).forEach((stop) => stop());
      writer?.stop();
      writer = null;
    },
  };
}

export type Recovery = ReturnType<typeof createRecovery>;
