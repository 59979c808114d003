/** A named group of file-name extensions offered by a file dialog; "*" stands for every file. */
export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  filters: FileFilter[];
  /** A folder to start in, or a file to preselect. */
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  filters: FileFilter[];
  /** A proposed file name, with or without a folder. */
  defaultPath?: string;
}

/**
 * A file on disk as the shell found it when it read or wrote it: which file,
 * its size, when it was written and a hash of its content. Two equal states
 * mean nobody wrote the file in between.
 */
export type DiskState =
  | { exists: false }
  | { exists: true; identity: string; size: number; modified: string; hash: string };

/** A file read in an encoding (see ShellFiles.readFileInEncoding). */
export interface EncodedText {
  text: string;
  encoding: string;
  roundTrip: boolean;
  state: DiskState;
}

/** How the shell's refusal to write over a file changed on disk ends. */
export const CHANGED_ON_DISK_ERROR = 'The file changed on disk since it was last read or written';

/** The shell's event for a watched file that another program changed, deleted or moved away. */
export const FILE_CHANGED_EVENT = 'file-changed-on-disk';

/**
 * The shell facilities that move documents between the disk and the
 * interface: its native dialogs and its whole-file reads and writes.
 * Dialogs yield null when the user chose nothing.
 */
export interface ShellFiles {
  showOpenDialog(options: OpenDialogOptions): Promise<string | null>;
  showSaveDialog(options: SaveDialogOptions): Promise<string | null>;
  /** A warning with OK and Cancel; true when the user went on. */
  confirm(message: string): Promise<boolean>;
  readFile(path: string): Promise<Uint8Array>;
  writeFile(path: string, bytes: Uint8Array): Promise<void>;
  /** The whole file and its state, taken together. */
  readFileWithState(path: string): Promise<{ bytes: Uint8Array; state: DiskState }>;
  /**
   * Like writeFile, but with `expected` only while the file is still in that
   * state (checked just before it is replaced); otherwise it fails with an
   * error ending in CHANGED_ON_DISK_ERROR. Yields the state written.
   */
  writeFileChecked(path: string, bytes: Uint8Array, expected?: DiskState): Promise<DiskState>;
  /**
   * The file read as text in `encoding` (a name such as "latin1" or "GBK"),
   * with the encoding's standard name and the file's state. `roundTrip` is
   * false when writing the text back unchanged would not give the same bytes.
   * Fails naming the first byte the encoding does not define.
   */
  readFileInEncoding(path: string, encoding: string): Promise<EncodedText>;
  /**
   * Like writeFileChecked, with the text written in `encoding`; a character
   * the encoding cannot hold fails naming it, and nothing is written.
   */
  writeFileInEncoding(path: string, text: string, encoding: string, expected?: DiskState): Promise<DiskState>;
  /** Watches exactly these files from now on; FILE_CHANGED_EVENT tells of changes. */
  watchFiles(paths: string[]): Promise<void>;
}
