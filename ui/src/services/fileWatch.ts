import type { StoreApi } from 'zustand';
import type { EditorStore } from '../stores/editorStore';
import type { ListenToShell } from './shellEvents';
import { FILE_CHANGED_EVENT, type ShellFiles } from './shellFiles';

export interface FileWatchDependencies {
  editor: StoreApi<EditorStore>;
  shell: Pick<ShellFiles, 'watchFiles'>;
  listen: ListenToShell;
  /** Looks at these files again and brings their documents up to date. */
  check: (paths: string[]) => Promise<void>;
  /** How long the events of a burst are gathered before the files are looked at. */
  settleMs?: number;
}

/**
 * A program saving a file sends several events in a row (written, closed,
 * renamed); once they have stopped for this long the file is looked at once.
 */
export const FILE_EVENTS_SETTLE_MS = 200;

const openPaths = (editor: StoreApi<EditorStore>): string[] =>
  [...new Set(editor.getState().files.map((file) => file.path).filter((path) => path !== ''))].sort();

/**
 * Has the shell watch the files of the open documents, following the list
 * as documents open, close and are saved elsewhere, and looks at a file
 * again when the shell says it changed. Yields the operation that stops.
 */
export function startFileWatch({
  editor,
  shell,
  listen,
  check,
  settleMs = FILE_EVENTS_SETTLE_MS,
}: FileWatchDependencies): () => void {
  let watched: string | null = null;
  function followOpenFiles(): void {
    const paths = openPaths(editor);
    const key = JSON.stringify(paths);
    if (key === watched) return;
    watched = key;
    shell.watchFiles(paths).catch((error: unknown) => console.error('Failed to watch files:', error));
  }
  followOpenFiles();
  const stopFollowing = editor.subscribe((state, previous) => {
    if (state.files !== previous.files) followOpenFiles();
  });

  const changed = new Set<string>();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const stopListening = listen(FILE_CHANGED_EVENT, (payload) => {
    const path = (payload as { path?: unknown } | null)?.path;
    if (typeof path !== 'string') return;
    changed.add(path);
    clearTimeout(timer);
    timer = setTimeout(() => {
      const paths = [...changed];
      changed.clear();
      check(paths).catch((error: unknown) => console.error('Failed to look at changed files:', error));
    }, settleMs);
  });

  return () => {
    clearTimeout(timer);
    stopFollowing();
    stopListening();
  };
}
