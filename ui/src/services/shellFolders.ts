/** One entry of a folder; a link counts as what it points to. */
export interface FolderEntry {
  name: string;
  isDirectory: boolean;
}

export interface FolderDialogOptions {
  title?: string;
  defaultPath?: string;
}

/** The shell facilities behind the file explorer and quick open: reading a folder, walking one, choosing one. */
export interface ShellFolders {
  readDir(path: string): Promise<FolderEntry[]>;
  /** The paths below `folder` ("notes/a.md") of every file under it whose name ends in "." and one of `extensions`. */
  listFiles(folder: string, extensions: readonly string[]): Promise<string[]>;
  /** Null when the user chose nothing. */
  showFolderDialog(options: FolderDialogOptions): Promise<string | null>;
}
