import type { StoreApi } from 'zustand';
import type { EditorStore, OpenDocument, ViewMode } from '../stores/editorStore';
import type { FileStore } from '../stores/fileStore';
import type { ToastStore } from '../stores/toastStore';
import { judgeDiskChange, type DiskLook } from './diskChanges';
import {
  failureReason,
  FileChangedOnDiskError,
  isMissingFileError,
  notUtf8OpenWarning,
  type FileService,
} from './fileService';
import { namesSameFile } from './samePath';

export interface DocumentServiceDependencies {
  files: FileService;
  editor: StoreApi<EditorStore>;
  fileStore: StoreApi<FileStore>;
  toasts: StoreApi<ToastStore>;
  /** Shows a document's text taken from disk in the editor that shows it, where the editor does not follow by itself. */
  showReloaded?: (id: string, text: string) => void;
  /** The view a document opened or created is shown in; "last" (or nothing given) keeps the window's view. */
  openView?: () => ViewMode | 'last';
}

export interface SaveOptions {
  /** Nobody asked for this save (auto-save): it asks nothing and writes over nothing that changed on disk. */
  unattended?: boolean;
}

/** How a save ended: written, cancelled in the dialog (or nothing to save), or failed (already reported). */
export type SaveOutcome =
  | { status: 'saved'; document: OpenDocument }
  | { status: 'cancelled' }
  | { status: 'failed'; error: unknown }
  /** The file changed on disk and the document's text was not written over it; the bar above the editor says so. */
  | { status: 'changedOnDisk' };

/** Asked before a save writes over a file that another program changed. */
export const changedOnDiskQuestion = (name: string) =>
  `"${name}" 已在磁盘上被其他程序修改。要用你的版本覆盖磁盘上的文件吗？`;

/** Asked before the bar's "重新加载" throws the user's edits away. */
export const reloadQuestion = (name: string) => `重新加载 "${name}" 将丢弃你未保存的修改。要继续吗？`;

export const SAVE_AS_LABEL = '另存为…';

/** The name the encoding chooser gives UTF-8, read the ordinary way. */
export const UTF_8_ENCODING = 'UTF-8';

/** Shown when a file could not be read in the encoding chosen for it. */
export const reopenFailure = (name: string, encoding: string, reason: string) =>
  `无法以 ${encoding} 重新打开 "${name}"：${reason}`;

/** Shown when a file holds characters its encoding writes in two ways: saving writes the standard one. */
export const notRoundTripWarning = (name: string, encoding: string) =>
  `"${name}" 中有的字符在 ${encoding} 中有两种写法：保存时会按标准写法写入，这些字节会改变`;

/** The document operations behind the title bar, tool bar, tab bar, keys and panels. */
const SAVE = { done: '已保存', failed: '保存文件失败', log: 'Failed to save file:' };
const SAVE_AS = { done: '已另存为', failed: '另存为失败', log: 'Failed to save file as:' };
/** A failed save stays on screen long enough to take its way out. */
const FAILURE_TOAST_MS = 10000;

export function createDocumentService({
  files,
  editor,
  fileStore,
  toasts,
  showReloaded,
  openView,
}: DocumentServiceDependencies) {
  const findDocument = (id: string | null): OpenDocument | undefined =>
    editor.getState().files.find((file) => file.id === id);
  const getCurrentFile = (): OpenDocument | undefined => findDocument(editor.getState().activeFileId);

  /**
   * The last save queued for each document. Saves of one document run one
   * at a time, in the order they were asked for: native writes finish in any
   * order, and a slow save ending after a "save as" must not take the
   * document back to its old path.
   */
  const queuedSaves = new Map<string, Promise<unknown>>();

  function inTurn<T>(id: string, save: () => Promise<T>): Promise<T> {
    // With nothing before it, a save starts at once and so writes the text as
    // it is when asked for.
    const earlier = queuedSaves.get(id);
    const result = earlier ? earlier.then(save) : save();
    const settled = result.then(
      () => undefined,
      () => undefined,
    );
    queuedSaves.set(id, settled);
    void settled.then(() => {
      if (queuedSaves.get(id) === settled) queuedSaves.delete(id);
    });
    return result;
  }

  const openDocumentWithPath = (path: string) => editor.getState().files.find((file) => file.path === path);

  function showInOpeningView(document: OpenDocument): void {
    editor.getState().addFile(document);
    const view = openView?.() ?? 'last';
    if (view !== 'last') editor.getState().setViewMode(view);
  }

  function newFile(name?: string): OpenDocument {
    const document = fileStore.getState().createNewFile(name);
    showInOpeningView(document);
    return document;
  }

  async function readOrReport(path?: string): Promise<OpenDocument | null> {
    try {
      return await files.openAndReadFile(path);
    } catch (error) {
      console.error('Failed to open file:', error);
      return null;
    }
  }

  /** Adds a document just read; one whose bytes were not all UTF-8 comes with a warning, as it is never auto-saved. */
  function addRead(document: OpenDocument): void {
    showInOpeningView(document);
    if (document.fileFormat?.notUtf8) toasts.getState().addToast(notUtf8OpenWarning(document.name), 'warning');
  }

  /** Asks for a file; an already open one is only activated and keeps its text. */
  async function openFile(): Promise<OpenDocument | null> {
    const read = await readOrReport();
    if (!read) return null;
    const open = openDocumentWithPath(read.path);
    if (open) editor.getState().setActiveFile(open.id);
    else addRead(read);
    fileStore.getState().addRecentFile(read.path, read.name);
    return read;
  }

  async function openFileByPath(path: string): Promise<OpenDocument | null> {
    const open = openDocumentWithPath(path);
    if (open) {
      editor.getState().setActiveFile(open.id);
      return open;
    }
    const read = await readOrReport(path);
    if (!read) return null;
    addRead(read);
    fileStore.getState().addRecentFile(read.path, read.name);
    return read;
  }

  /**
   * Takes over what a save produced. The write carried the text as it was when
   * the save began; text typed since then is newer than the file, so the
   * document then stays modified.
   */
  function applySaved(before: OpenDocument, saved: OpenDocument): void {
    const now = editor.getState().files.find((file) => file.id === before.id);
    const unchanged = now?.content === before.content;
    editor.getState().updateFile(before.id, {
      path: saved.path,
      name: saved.name,
      fileFormat: saved.fileFormat,
      diskState: saved.diskState,
      diskChange: undefined,
      isModified: unchanged ? saved.isModified : true,
      isSaved: unchanged ? saved.isSaved : false,
      updatedAt: saved.updatedAt,
    });
  }

  /** Saves the document `id` once its earlier saves are done, with its text as it is then. */
  function saveWith(
    id: string | null,
    write: (document: OpenDocument) => Promise<OpenDocument | null>,
    messages: typeof SAVE,
    unattended = false,
  ): Promise<SaveOutcome> {
    if (!id || !findDocument(id)) return Promise.resolve({ status: 'cancelled' });
    return inTurn(id, () => writeAndApply(id, write, messages, unattended));
  }

  /**
   * A save found its file changed on disk. Unattended, the document keeps its
   * text unwritten and the bar tells the user; otherwise the user is asked
   * whether to write over the file.
   */
  async function settleChangedOnDisk(document: OpenDocument, unattended: boolean): Promise<OpenDocument | null> {
    if (!unattended && (await files.confirm(changedOnDiskQuestion(document.name))))
      return files.overwriteMarkdownFile(document);
    editor.getState().updateFile(document.id, { diskChange: 'changed' });
    return null;
  }

  /** The failure toast names the system's reason and offers to save elsewhere. */
  function reportFailure(id: string, error: unknown, messages: typeof SAVE): void {
    console.error(messages.log, error);
    toasts.getState().addToast(`${messages.failed}：${failureReason(error)}`, 'error', FAILURE_TOAST_MS, [
      {
        label: SAVE_AS_LABEL,
        run: () => void saveWith(id, (document) => files.saveMarkdownFileAs(document, workingFolder()), SAVE_AS),
      },
    ]);
  }

  async function writeAndApply(
    id: string,
    write: (document: OpenDocument) => Promise<OpenDocument | null>,
    messages: typeof SAVE,
    unattended: boolean,
  ): Promise<SaveOutcome> {
    const document = findDocument(id);
    // Closed while an earlier save of it was under way.
    if (!document) return { status: 'cancelled' };
    // Its file changed or went away: only the user may write over that, or bring it back.
    if (unattended && document.diskChange) return { status: 'changedOnDisk' };
    let saved: OpenDocument | null;
    try {
      try {
        saved = await write(document);
      } catch (error) {
        if (!(error instanceof FileChangedOnDiskError)) throw error;
        saved = await settleChangedOnDisk(document, unattended);
        if (!saved) return unattended ? { status: 'changedOnDisk' } : { status: 'cancelled' };
      }
    } catch (error) {
      reportFailure(id, error, messages);
      return { status: 'failed', error };
    }
    if (!saved) return { status: 'cancelled' };
    applySaved(document, saved);
    fileStore.getState().addRecentFile(saved.path, saved.name);
    toasts.getState().addToast(`文件 "${saved.name}" ${messages.done}`, 'success');
    return { status: 'saved', document: saved };
  }

  /** A document without a file of its own is proposed in the explorer's working folder. */
  const workingFolder = () => fileStore.getState().currentDirectory;

  const saveFile = ({ unattended = false }: SaveOptions = {}) =>
    saveWith(
      editor.getState().activeFileId,
      (document) => files.saveMarkdownFile(document, workingFolder()),
      SAVE,
      unattended,
    );

  const saveAs = () =>
    saveWith(editor.getState().activeFileId, (document) => files.saveMarkdownFileAs(document, workingFolder()), SAVE_AS);

  /**
   * Before the window closes: lets the saves under way finish and, when
   * `saveModified` (auto-save is on), saves every modified document that has
   * a file, not only the active one. Like auto-save, it leaves alone what
   * needs the user: documents without a path (nobody is there to answer a
   * dialog) and files that were not UTF-8 (converting them is the user's call).
   */
  async function finishBeforeClose(saveModified: boolean): Promise<void> {
    await Promise.all(queuedSaves.values());
    if (!saveModified) return;
    for (const document of editor.getState().files) {
      if (document.isModified && document.path && !document.fileFormat?.notUtf8)
        await saveWith(document.id, files.saveMarkdownFile, SAVE, true);
    }
  }

  /**
   * Reads the document's file again in `encoding` (a name such as "latin1";
   * UTF_8_ENCODING reads it as UTF-8), from then on saved back in it. Unsaved
   * edits go only once the user agreed. False when the document kept its text.
   */
  function reopenInEncoding(id: string, encoding: string): Promise<boolean> {
    return inTurn(id, async () => {
      const document = findDocument(id);
      if (!document?.path) return false;
      if (document.isModified && !(await files.confirm(reloadQuestion(document.name)))) return false;
      let read: Awaited<ReturnType<FileService['readTextFile']>>;
      try {
        read = await files.readTextFile(document.path, encoding === UTF_8_ENCODING ? undefined : encoding);
      } catch (error) {
        toasts.getState().addToast(reopenFailure(document.name, encoding, failureReason(error)), 'error', FAILURE_TOAST_MS);
        return false;
      }
      editor.getState().updateFile(id, {
        content: read.text,
        fileFormat: read.format,
        diskState: read.state,
        diskChange: undefined,
        isModified: false,
        isSaved: true,
        updatedAt: new Date(),
      });
      showReloaded?.(id, read.text);
      if (read.format.notUtf8) toasts.getState().addToast(notUtf8OpenWarning(document.name), 'warning');
      if (!read.roundTrip) toasts.getState().addToast(notRoundTripWarning(document.name, read.format.encoding ?? encoding), 'warning');
      return true;
    });
  }

  /** Never asks: unsaved changes of the closed document are discarded. */
  const closeFile = (id: string) => editor.getState().removeFile(id);

  const documentsOf = (paths: readonly string[]) =>
    editor.getState().files.filter((file) => file.path !== '' && paths.some((path) => namesSameFile(file.path, path)));

  /** The file as it is now, in its document's encoding; null when it cannot be read (reported on the console). */
  async function lookAt(path: string, encoding?: string): Promise<DiskLook | null> {
    try {
      return { exists: true, ...(await files.readTextFile(path, encoding)) };
    } catch (error) {
      if (isMissingFileError(error)) return { exists: false };
      console.error('Failed to open file:', error);
      return null;
    }
  }

  /** Brings one document up to date with its file (see judgeDiskChange). */
  async function checkDocument(id: string): Promise<void> {
    const before = findDocument(id);
    if (!before?.path) return;
    const look = await lookAt(before.path, before.fileFormat?.encoding);
    const document = findDocument(id);
    // Closed, or saved elsewhere, while the file was read.
    if (!look || !document || document.path !== before.path) return;
    const verdict = judgeDiskChange(document, look);
    const { updateFile } = editor.getState();
    switch (verdict.kind) {
      case 'unchanged':
        return;
      case 'restated':
        updateFile(id, {
          diskState: verdict.state,
          diskChange: undefined,
          ...(verdict.saved ? { isModified: false, isSaved: true } : {}),
        });
        return;
      case 'reload':
        updateFile(id, {
          content: verdict.text,
          fileFormat: verdict.format,
          diskState: verdict.state,
          diskChange: undefined,
          isModified: false,
          isSaved: true,
          updatedAt: new Date(),
        });
        showReloaded?.(id, verdict.text);
        return;
      case 'conflict':
        updateFile(id, { diskChange: 'changed' });
        return;
      case 'deleted':
        updateFile(id, { diskState: { exists: false }, diskChange: 'deleted', isModified: true, isSaved: false });
    }
  }

  /**
   * Brings the open documents of these files up to date with them: each one
   * after the saves of it under way (its own writes are no change), and
   * before the saves asked for meanwhile.
   */
  async function checkFilesOnDisk(paths: readonly string[]): Promise<void> {
    await Promise.all(documentsOf(paths).map((file) => inTurn(file.id, () => checkDocument(file.id))));
  }

  /**
   * After files were rewritten behind the editor's back (a replace across a
   * folder): as checkFilesOnDisk, and a warning names the modified documents
   * among them, since saving one would undo the change on disk.
   */
  async function reloadChangedFiles(paths: readonly string[]): Promise<void> {
    const modified = documentsOf(paths).filter((file) => file.isModified);
    await checkFilesOnDisk(paths);
    if (modified.length > 0) {
      const names = modified.map((file) => file.name).join('、');
      toasts.getState().addToast(`以下文档有未保存的修改，其文件已在磁盘上被替换，未重新载入：${names}`, 'warning', 0);
    }
  }

  /** The bar's "重新加载": the file's text replaces the user's edits once the user confirms. */
  async function reloadFromDisk(id: string): Promise<void> {
    const document = findDocument(id);
    if (!document?.path || !(await files.confirm(reloadQuestion(document.name)))) return;
    await inTurn(id, async () => {
      const look = await lookAt(document.path);
      if (!look?.exists || !findDocument(id)) return;
      editor.getState().updateFile(id, {
        content: look.text,
        fileFormat: look.format,
        diskState: look.state,
        diskChange: undefined,
        isModified: false,
        isSaved: true,
        updatedAt: new Date(),
      });
      showReloaded?.(id, look.text);
    });
  }

  /** The bar's "保留我的版本": the file as it is now is what the next save may replace. */
  async function keepMyVersion(id: string): Promise<void> {
    const document = findDocument(id);
    if (!document?.path) return;
    await inTurn(id, async () => {
      const look = await lookAt(document.path);
      if (!look || !findDocument(id)) return;
      editor.getState().updateFile(id, {
        diskState: look.exists ? look.state : { exists: false },
        diskChange: look.exists ? undefined : 'deleted',
      });
    });
  }

  return {
    newFile,
    openFile,
    openFileByPath,
    saveFile,
    saveAs,
    closeFile,
    getCurrentFile,
    reloadChangedFiles,
    checkFilesOnDisk,
    reloadFromDisk,
    keepMyVersion,
    finishBeforeClose,
    reopenInEncoding,
  };
}

export type DocumentService = ReturnType<typeof createDocumentService>;
