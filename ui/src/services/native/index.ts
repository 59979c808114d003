// The page's client of the desktop program: commands, events and the shell's
// own facilities. Every later part of the interface talks to native code
// through this module only.
export { invoke, listen, NativeCallError } from './bridge';
export type { Unsubscribe } from './bridge';
export {
  readFile,
  writeFile,
  readDir,
  readFileWithState,
  writeFileChecked,
  readFileInEncoding,
  writeFileInEncoding,
  watchFiles,
} from './fs';
export type { DirEntry, FileState } from './fs';
export {
  openFileDialog,
  openFilesDialog,
  saveFileDialog,
  openFolderDialog,
  messageDialog,
  confirmDialog,
} from './dialogs';
export type {
  DialogFilter,
  OpenDialogOptions,
  SaveDialogOptions,
  FolderDialogOptions,
  MessageKind,
  MessageOptions,
  ConfirmOptions,
} from './dialogs';
export { readText, writeText } from './clipboard';
export { printPage } from './printing';
export { openPath, showInFolder } from './opening';
export { convertFileSrc, ASSET_URL_PREFIX } from './assetUrl';
