/** Everything the interface keeps in the web view's local storage. */
export const STORAGE_KEYS = {
  /** The recent-file list as a bare JSON array, written by `FileStore` itself. */
  recentFiles: 'recent-files',
  fileStore: 'file-storage',
  editorStore: 'editor-storage',
  settingsStore: 'settings-storage',
  aiStore: 'inkpress-ai',
} as const;
