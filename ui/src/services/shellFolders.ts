/** One entry of a folder; a link counts as what it points to. */
export interface FolderEntry {
  name: string;
  isDirectory: boolean;
}

export interface FolderDialogOptions {
  title?: string;
  defaultPath?: string;
}

/** The shell facilities behind the file explorer: reading a folder and choosing one. */
export interface ShellFolders {
  readDir(path: string): Promise<FolderEntry[]>;
  /** Null when the user chose nothing. */
  showFolderDialog(options: FolderDialogOptions): Promise<string | null>;
}
