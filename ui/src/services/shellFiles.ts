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
}
