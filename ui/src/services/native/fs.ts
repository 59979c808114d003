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

/** A file's state as the shell reports it (see ShellFiles' DiskState). */
export type FileState = { exists: false } | { exists: true; identity: string; size: number; modified: string; hash: string };

/** The whole file with its state, taken from the one open file. */
export async function readFileWithState(path: string): Promise<{ bytes: Uint8Array; state: FileState }> {
  const { data, state } = await invoke<{ data: string; state: FileState }>('shell:fs_read_file_with_state', { path });
  return { bytes: base64ToBytes(data), state };
}

/**
 * Like writeFile; with `expected` only while the file is still in that state,
 * failing otherwise with "... The file changed on disk since it was last read
 * or written". Yields the new state.
 */
export function writeFileChecked(path: string, bytes: Uint8Array, expected?: FileState): Promise<FileState> {
  return invoke<FileState>('shell:fs_write_file', { path, data: bytesToBase64(bytes), expected: expected ?? null });
}

/** The file as text in an encoding, converted by the core (see ShellFiles.readFileInEncoding). */
export async function readFileInEncoding(
  path: string,
  encoding: string,
): Promise<{ text: string; encoding: string; roundTrip: boolean; state: FileState }> {
  const read = await invoke<{ content: string; encoding: string; roundTrip: boolean; state: FileState }>(
    'read_file_in_encoding',
    { path, encoding },
  );
  return { text: read.content, encoding: read.encoding, roundTrip: read.roundTrip, state: read.state };
}

/** The text written in an encoding by the core (see ShellFiles.writeFileInEncoding). */
export function writeFileInEncoding(path: string, text: string, encoding: string, expected?: FileState): Promise<FileState> {
  return invoke<FileState>('write_file_in_encoding', { path, content: text, encoding, expected: expected ?? null });
}

/** Watches exactly these files; "file-changed-on-disk" events follow. */
export async function watchFiles(paths: string[]): Promise<void> {
  await invoke<null>('shell:watch_files', { paths });
}

/** The folder's entries, in the order the system lists them. */
export function readDir(path: string): Promise<DirEntry[]> {
  return invoke<DirEntry[]>('shell:fs_read_dir', { path });
}
