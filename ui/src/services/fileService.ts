import { v4 as uuidv4 } from 'uuid';
import type { OpenDocument } from '../stores/editorStore';
import type { FileFilter, ShellFiles } from './shellFiles';

export const MARKDOWN_OPEN_FILTERS: FileFilter[] = [{ name: 'Markdown', extensions: ['md', 'markdown', 'txt'] }];
export const MARKDOWN_SAVE_FILTERS: FileFilter[] = [{ name: 'Markdown', extensions: ['md'] }];

function causeOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The part after the last "/" or "\" (empty when the path ends with one). */
export function getFileName(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/** Moves documents between the disk and the interface through the shell's dialogs and file facility. */
export function createFileService(shell: ShellFiles) {
  const openFile = (filters: FileFilter[] = MARKDOWN_OPEN_FILTERS): Promise<string | null> =>
    shell.showOpenDialog({ filters });

  const saveFile = (defaultPath: string): Promise<string | null> =>
    shell.showSaveDialog({ defaultPath, filters: MARKDOWN_SAVE_FILTERS });

  /** UTF-8 with invalid bytes as U+FFFD; a leading byte-order mark is dropped. */
  async function readFileContent(path: string): Promise<string> {
    let bytes: Uint8Array;
    try {
      bytes = await shell.readFile(path);
    } catch (error) {
      throw new Error(`Failed to read file: ${causeOf(error)}`);
    }
    return new TextDecoder('utf-8').decode(bytes);
  }

  /** UTF-8 without a byte-order mark, replacing the whole file. */
  async function writeFileContent(path: string, text: string): Promise<void> {
    try {
      await shell.writeFile(path, new TextEncoder().encode(text));
    } catch (error) {
      throw new Error(`Failed to write file: ${causeOf(error)}`);
    }
  }

  /** Reads the file at `path`, or the one chosen in the open dialog; null when nothing was chosen. */
  async function openAndReadFile(path?: string): Promise<OpenDocument | null> {
    const chosen = path ?? (await openFile());
    if (!chosen) return null;
    const content = await readFileContent(chosen);
    const now = new Date();
    return {
      id: uuidv4(),
      path: chosen,
      name: getFileName(chosen),
      content,
      isModified: false,
      isSaved: true,
      createdAt: now,
      updatedAt: now,
      cursorPosition: { line: 1, column: 1 },
      scrollPosition: 0,
    };
  }

  async function writeTo(document: OpenDocument, path: string): Promise<OpenDocument> {
    await writeFileContent(path, document.content);
    return { ...document, path, name: getFileName(path), isModified: false, isSaved: true, updatedAt: new Date() };
  }

  /** Writes to the document's own path, asking for one when it has none; null when nothing was chosen. */
  async function saveMarkdownFile(document: OpenDocument): Promise<OpenDocument | null> {
    const path = document.path || (await saveFile(document.name));
    return path ? writeTo(document, path) : null;
  }

  /** Always asks where to write; null when nothing was chosen. */
  async function saveMarkdownFileAs(document: OpenDocument): Promise<OpenDocument | null> {
    const path = await saveFile(document.name);
    return path ? writeTo(document, path) : null;
  }

  return {
    openFile,
    saveFile,
    readFileContent,
    writeFileContent,
    getFileName,
    openAndReadFile,
    saveMarkdownFile,
    saveMarkdownFileAs,
  };
}

export type FileService = ReturnType<typeof createFileService>;
