import { confirmDialog, listen, openFileDialog, readFile, saveFileDialog, writeFile } from './native';
import type { ListenToShell } from './shellEvents';
import type { ShellFiles } from './shellFiles';

/** The desktop program's dialogs and file facility, as the document services use them. */
export const nativeShellFiles: ShellFiles = {
  showOpenDialog: openFileDialog,
  showSaveDialog: saveFileDialog,
  confirm: (message) => confirmDialog(message, { kind: 'warning' }),
  readFile,
  writeFile,
};

export const listenToNative: ListenToShell = listen;
