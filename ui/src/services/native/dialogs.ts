import { invoke } from './bridge';

/** A named group of extensions ("Markdown": md, markdown); "*" stands for every file. */
export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  /** A folder to start in, or a file to preselect. */
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  /** A proposed file name, with or without a folder. */
  defaultPath?: string;
}

export interface FolderDialogOptions {
  title?: string;
  defaultPath?: string;
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
}

export interface ConfirmOptions extends MessageOptions {
  /** "OK" and "Cancel" unless "yesNo" is asked for. */
  buttons?: 'okCancel' | 'yesNo';
}

// Every dialog yields null when the user chose nothing.

export function openFileDialog(options: OpenDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('shell:dialog_open', { ...options, multiple: false });
}

export function openFilesDialog(options: OpenDialogOptions = {}): Promise<string[] | null> {
  return invoke<string[] | null>('shell:dialog_open', { ...options, multiple: true });
}

export function saveFileDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('shell:dialog_save', { ...options });
}

export function openFolderDialog(options: FolderDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('shell:dialog_folder', { ...options });
}

/** A message box with an OK button. */
export async function messageDialog(message: string, options: MessageOptions = {}): Promise<void> {
  await invoke<boolean>('shell:dialog_message', { message, ...options, buttons: 'ok' });
}

/** A question; true when the user accepted (OK or Yes). */
export function confirmDialog(message: string, options: ConfirmOptions = {}): Promise<boolean> {
  return invoke<boolean>('shell:dialog_message', { message, buttons: 'okCancel', ...options });
}
