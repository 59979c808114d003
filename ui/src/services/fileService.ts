import { v4 as uuidv4 } from 'uuid';
import type { OpenDocument } from '../stores/editorStore';
import { childPath } from './explorer/fileTree';
import { CHANGED_ON_DISK_ERROR, type DiskState, type FileFilter, type ShellFiles } from './shellFiles';
import {
  decodeTextFile,
  detectLineEnding,
  encodeTextFile,
  PLAIN_TEXT_FORMAT,
  withLineEndings,
  type TextFileFormat,
} from './textFileFormat';

export const MARKDOWN_OPEN_FILTERS: FileFilter[] = [{ name: 'Markdown', extensions: ['md', 'markdown', 'txt'] }];
export const MARKDOWN_SAVE_FILTERS: FileFilter[] = [{ name: 'Markdown', extensions: ['md'] }];

function causeOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** A save refused because the file changed on disk since the document last read or wrote it. */
export class FileChangedOnDiskError extends Error {
  constructor(readonly path: string) {
    super(`Failed to write file: '${path}' changed on disk`);
    this.name = 'FileChangedOnDiskError';
  }
}

/**
 * The system's reason in a failed read or write ("Permission denied (os error
 * 13)"), without the operation and path around it.
 */
export function failureReason(error: unknown): string {
  const cause = causeOf(error).replace(/^Failed to (read|write) file: /, '');
  return /^Failed to (?:read|write) file '.*?': (.*)$/s.exec(cause)?.[1] ?? cause;
}

/** A file that is not there (or whose folder is not) answers reads with these. */
export const isMissingFileError = (error: unknown): boolean =>
  /No such file or directory|Not a directory/.test(causeOf(error));

/** Asked before a document read from a file that was not UTF-8 is written. */
export function notUtf8SaveQuestion(name: string): string {
  return `"${name}" 不是 UTF-8 文件：保存会把它转换为 UTF-8，无法识别的字节将变成 \uFFFD 并丢失原来的内容。仍要保存吗？`;
}

/** Shown when a document read from a file that was not UTF-8 opens. */
export function notUtf8OpenWarning(name: string): string {
  return `文件 "${name}" 不是 UTF-8 编码，无法识别的字节显示为 \uFFFD；此文件不会自动保存`;
}

/** The part after the last "/" or "\" (empty when the path ends with one). */
export function getFileName(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/**
 * The file a save dialog proposes: the document's own when it has one (its
 * folder and name), else its name in `folder` (the explorer's working
 * folder), else its name alone. The dialog opens in that folder, never in
 * whatever folder the program was started from.
 */
export function proposedSavePath(document: OpenDocument, folder: string | null): string {
  if (document.path) return document.path;
  return folder ? childPath(folder, document.name) : document.name;
}

/** Moves documents between the disk and the interface through the shell's dialogs and file facility. */
export function createFileService(shell: ShellFiles) {
  const openFile = (filters: FileFilter[] = MARKDOWN_OPEN_FILTERS): Promise<string | null> =>
    shell.showOpenDialog({ filters });

  const saveFile = (defaultPath: string): Promise<string | null> =>
    shell.showSaveDialog({ defaultPath, filters: MARKDOWN_SAVE_FILTERS });

  /**
   * The text with "\n" line ends, how the file holds it and its state. Without
   * an encoding the file is read as UTF-8, invalid bytes becoming U+FFFD; in
   * one, `roundTrip` tells whether the text written back unchanged gives the
   * same bytes.
   */
  async function readTextFile(
    path: string,
    encoding?: string,
  ): Promise<{ text: string; format: TextFileFormat; state: DiskState; roundTrip: boolean }> {
    try {
      if (!encoding) {
        const { bytes, state } = await shell.readFileWithState(path);
        return { ...decodeTextFile(bytes), state, roundTrip: true };
      }
      const read = await shell.readFileInEncoding(path, encoding);
      const format = { lineEnding: detectLineEnding(read.text), byteOrderMark: false, notUtf8: false, encoding: read.encoding };
      return { text: withLineEndings(read.text, 'lf'), format, state: read.state, roundTrip: read.roundTrip };
    } catch (error) {
      throw new Error(`Failed to read file: ${causeOf(error)}`);
    }
  }

  /** The document's text written to `path` in its file's format, replacing the file only while it is as `expected`. */
  function writeInFormat(path: string, text: string, format: TextFileFormat, expected?: DiskState): Promise<DiskState> {
    if (format.encoding)
      return shell.writeFileInEncoding(path, withLineEndings(text, format.lineEnding), format.encoding, expected);
    return shell.writeFileChecked(path, encodeTextFile(text, format), expected);
  }

  /** Replaces the whole file with the text, written in the given format. */
  async function writeTextFile(path: string, text: string, format: TextFileFormat): Promise<void> {
    try {
      await shell.writeFile(path, encodeTextFile(text, format));
    } catch (error) {
      throw new Error(`Failed to write file: ${causeOf(error)}`);
    }
  }

  /** UTF-8 with invalid bytes as U+FFFD and "\n" line ends; a leading byte-order mark is dropped. */
  const readFileContent = async (path: string): Promise<string> => (await readTextFile(path)).text;

  /** UTF-8 without a byte-order mark, "\n" line ends, replacing the whole file. */
  const writeFileContent = (path: string, text: string): Promise<void> => writeTextFile(path, text, PLAIN_TEXT_FORMAT);

  /** Reads the file at `path`, or the one chosen in the open dialog; null when nothing was chosen. */
  async function openAndReadFile(path?: string): Promise<OpenDocument | null> {
    const chosen = path ?? (await openFile());
    if (!chosen) return null;
    const { text, format, state } = await readTextFile(chosen);
    const now = new Date();
    return {
      id: uuidv4(),
      path: chosen,
      name: getFileName(chosen),
      content: text,
      fileFormat: format,
      diskState: state,
      isModified: false,
      isSaved: true,
      createdAt: now,
      updatedAt: now,
      cursorPosition: { line: 1, column: 1 },
      scrollPosition: 0,
    };
  }

  /**
   * Writes in the format the document was read in, in its encoding when it
   * was reopened in one. Text that was not UTF-8 is written only once the
   * user agreed to its conversion; the file is UTF-8 from then on.
   */
  async function writeTo(document: OpenDocument, path: string, overwrite = false): Promise<OpenDocument | null> {
    const format = document.fileFormat ?? PLAIN_TEXT_FORMAT;
    if (format.notUtf8 && !(await shell.confirm(notUtf8SaveQuestion(document.name)))) return null;
    const written: TextFileFormat = { ...format, notUtf8: false };
    // Its own file is replaced only as the document last saw it; another file
    // was chosen in the dialog, which asked before replacing it.
    const expected = path === document.path && !overwrite ? document.diskState : undefined;
    let state: DiskState;
    try {
      state = await writeInFormat(path, document.content, written, expected);
    } catch (error) {
      if (causeOf(error).endsWith(CHANGED_ON_DISK_ERROR)) throw new FileChangedOnDiskError(path);
      throw new Error(`Failed to write file: ${causeOf(error)}`);
    }
    return {
      ...document,
      path,
      name: getFileName(path),
      fileFormat: written,
      diskState: state,
      diskChange: undefined,
      isModified: false,
      isSaved: true,
      updatedAt: new Date(),
    };
  }

  /**
   * Writes to the document's own path, asking for one when it has none (the
   * dialog opens in `folder`, the explorer's working folder); null when
   * nothing was chosen.
   */
  async function saveMarkdownFile(document: OpenDocument, folder: string | null = null): Promise<OpenDocument | null> {
    const path = document.path || (await saveFile(proposedSavePath(document, folder)));
    return path ? writeTo(document, path) : null;
  }

  /** Always asks where to write, starting beside the document's file or in `folder`; null when nothing was chosen. */
  async function saveMarkdownFileAs(document: OpenDocument, folder: string | null = null): Promise<OpenDocument | null> {
    const path = await saveFile(proposedSavePath(document, folder));
    return path ? writeTo(document, path) : null;
  }

  /** Writes to the document's own file whatever happened to it on disk: the user chose to. */
  const overwriteMarkdownFile = (document: OpenDocument): Promise<OpenDocument | null> =>
    writeTo(document, document.path, true);

  return {
    openFile,
    saveFile,
    readTextFile,
    overwriteMarkdownFile,
    confirm: (message: string) => shell.confirm(message),
    readFileContent,
    writeFileContent,
    getFileName,
    openAndReadFile,
    saveMarkdownFile,
    saveMarkdownFileAs,
  };
}

export type FileService = ReturnType<typeof createFileService>;
