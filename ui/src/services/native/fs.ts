import { base64ToBytes, bytesToBase64 } from './base64';
import { invoke } from './bridge';

/** One entry of a folder; a link counts as what it points to. */
export interface DirEntry {
  name: string;
  isDirectory: boolean;
}

/** The whole file. Fails with "Failed to read file '<path>': <reason>". */
export async function readFile(path: string): Promise<Uint8Array> {
  return base64ToBytes(await invoke<string>('shell:fs_read_file', { path }));
}

/**
 * Replaces the whole file atomically (a failed write leaves the old content).
 * Fails with "Failed to write file '<path>': <reason>".
 */
export async function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  await invoke<null>('shell:fs_write_file', { path, data: bytesToBase64(bytes) });
}

/** The folder's entries, in the order the system lists them. */
export function readDir(path: string): Promise<DirEntry[]> {
  return invoke<DirEntry[]>('shell:fs_read_dir', { path });
}
