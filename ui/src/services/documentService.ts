import type { StoreApi } from 'zustand';
import type { EditorStore, OpenDocument } from '../stores/editorStore';
import type { FileStore } from '../stores/fileStore';
import type { ToastStore } from '../stores/toastStore';
import { notUtf8OpenWarning, type FileService } from './fileService';
import { namesSameFile } from './samePath';

export interface DocumentServiceDependencies {
  files: FileService;
  editor: StoreApi<EditorStore>;
  fileStore: StoreApi<FileStore>;
  toasts: StoreApi<ToastStore>;
}

/** How a save ended: written, cancelled in the dialog (or nothing to save), or failed (already reported). */
export type SaveOutcome =
  | { status: 'saved'; document: OpenDocument }
  | { status: 'cancelled' }
  | { status: 'failed'; error: unknown };

/** The document operations behind the title bar, tool bar, tab bar, keys and panels. */
const SAVE = { done: '已保存', failed: '保存文件失败', log: 'Failed to save file:' };
const SAVE_AS = { done: '已另存为', failed: '另存为失败', log: 'Failed to save file as:' };

export function createDocumentService({ files, editor, fileStore, toasts }: DocumentServiceDependencies) {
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

  function newFile(name?: string): OpenDocument {
    const document = fileStore.getState().createNewFile(name);
    editor.getState().addFile(document);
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
    editor.getState().addFile(document);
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
  ): Promise<SaveOutcome> {
    if (!id || !findDocument(id)) return Promise.resolve({ status: 'cancelled' });
    return inTurn(id, () => writeAndApply(id, write, messages));
  }

  async function writeAndApply(
    id: string,
    write: (document: OpenDocument) => Promise<OpenDocument | null>,
    messages: typeof SAVE,
  ): Promise<SaveOutcome> {
    const document = findDocument(id);
    // Closed while an earlier save of it was under way.
    if (!document) return { status: 'cancelled' };
    let saved: OpenDocument | null;
    try {
      saved = await write(document);
    } catch (error) {
      console.error(messages.log, error);
      toasts.getState().addToast(messages.failed, 'error');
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

  const saveFile = () =>
    saveWith(editor.getState().activeFileId, (document) => files.saveMarkdownFile(document, workingFolder()), SAVE);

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
        await saveWith(document.id, files.saveMarkdownFile, SAVE);
    }
  }

  /** Never asks: unsaved changes of the closed document are discarded. */
  const closeFile = (id: string) => editor.getState().removeFile(id);

  /**
   * Brings open documents up to date with files that were changed on disk
   * behind the editor's back (a replace across a folder). An unmodified
   * document takes the new text; a modified one keeps the user's text, and a
   * warning names it, since saving it would undo the change on disk.
   */
  async function reloadChangedFiles(paths: readonly string[]): Promise<void> {
    const affected = editor
      .getState()
      .files.filter((file) => file.path !== '' && paths.some((path) => namesSameFile(file.path, path)));
    const modified = affected.filter((file) => file.isModified);
    for (const file of affected.filter((candidate) => !candidate.isModified)) {
      const read = await readOrReport(file.path);
      const now = editor.getState().files.find((candidate) => candidate.id === file.id);
      // Edited or closed while the file was read: the user's text stays.
      if (!read || !now || now.isModified || now.content === read.content) continue;
      editor.getState().updateFile(file.id, {
        content: read.content,
        fileFormat: read.fileFormat,
        isModified: false,
        isSaved: true,
        updatedAt: new Date(),
      });
    }
    if (modified.length > 0) {
      const names = modified.map((file) => file.name).join('、');
      toasts.getState().addToast(`以下文档有未保存的修改，其文件已在磁盘上被替换，未重新载入：${names}`, 'warning', 0);
    }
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
    finishBeforeClose,
  };
}

export type DocumentService = ReturnType<typeof createDocumentService>;
