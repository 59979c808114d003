import { invoke } from './bridge';

/** Opens a file with the program the system associates with it. */
export function openPath(path: string): Promise<void> {
  return invoke<void>('shell:open_path', { path });
}

/** Shows the folder that holds a file in the system's file manager. */
export function showInFolder(path: string): Promise<void> {
  return invoke<void>('shell:show_in_folder', { path });
}
