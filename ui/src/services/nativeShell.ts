import {
  confirmDialog,
  invoke,
  listen,
  openFileDialog,
  openFolderDialog,
  readDir,
  readFile,
  readFileInEncoding,
  readFileWithState,
  readText,
  saveFileDialog,
  watchFiles,
  writeFile,
  writeFileChecked,
  writeFileInEncoding,
  writeText,
} from './native';
import type { SearchCommands } from './search/searchTypes';
import type { ListenToShell } from './shellEvents';
import type { ShellFiles } from './shellFiles';
import type { ShellClipboard } from './shellClipboard';
import type { ShellFolders } from './shellFolders';

/** The desktop program's dialogs and file facility, as the document services use them. */
export const nativeShellFiles: ShellFiles = {
  showOpenDialog: openFileDialog,
  showSaveDialog: saveFileDialog,
  confirm: (message) => confirmDialog(message, { kind: 'warning' }),
  readFile,
  writeFile,
  readFileWithState,
  writeFileChecked,
  readFileInEncoding,
  writeFileInEncoding,
  watchFiles,
};

export const nativeShellFolders: ShellFolders = {
  readDir,
  listFiles: async (directory, extensions) =>
    (await invoke<{ files: string[] }>('list_folder_files', { directory, extensions })).files,
  showFolderDialog: openFolderDialog,
};

export const nativeClipboard: ShellClipboard = { readText, writeText };

export const nativeSearchCommands: SearchCommands = {
  searchInFiles: (directory, options) => invoke('search_in_files', { directory, options }),
  replaceInFiles: (directory, options, replaceText) => invoke('replace_in_files', { directory, options, replaceText }),
  cancelSearch: async () => {
    await invoke<null>('cancel_search');
  },
};

export const listenToNative: ListenToShell = listen;

export const closeNativeWindow = async (): Promise<void> => {
  await invoke<null>('shell:close_window');
};
