import type { StoreApi } from 'zustand';
import type { ClosedTabsStore } from '../../stores/closedTabsStore';
import type { EditorStore } from '../../stores/editorStore';
import type { RecoveryDisk } from './recoveryDisk';
import {
  CLOSED_FILE,
  documentFileName,
  holdsUnsavedText,
  SESSION_FILE,
  type DocumentRecord,
  type SessionRecord,
} from './recoveryRecords';
import type { TextRange } from '../../stores/editorStore';

/** How long the documents must rest before their text is written, and how long typing may put that off at most. */
export interface RecoveryTiming {
  quietMs: number;
  longestMs: number;
}

export const RECOVERY_TIMING: RecoveryTiming = { quietMs: 1000, longestMs: 5000 };

export interface RecoveryWriterDependencies {
  disk: RecoveryDisk;
  editor: StoreApi<EditorStore>;
  closedTabs: StoreApi<ClosedTabsStore>;
  /** The fingerprint of the file text a document's edits were made on. */
  baseOf: (id: string) => string | null;
  caretOf: (id: string) => TextRange | null;
  /** Files the folder held at start that belong to the writer from now on: removed once nothing needs them. */
  found: readonly string[];
  /** Called once, with the first failure; nothing is written after it. */
  onFailure: (error: unknown) => void;
  timing?: RecoveryTiming;
}

/** A file's content and the parts it was made from: unchanged parts mean an unchanged file. */
interface Wanted {
  parts: readonly unknown[];
  text: () => string;
}

const sameParts = (a: readonly unknown[] | undefined, b: readonly unknown[]) =>
  a !== undefined && a.length === b.length && a.every((part, index) => part === b[index]);

/**
 * Keeps the recovery folder in step with the editor: a file per document
 * with unsaved text, the tabs of the run, the closed tabs. It writes after
 * the documents have rested for `quietMs`, or `longestMs` after the first
 * change not yet written while typing goes on; a key press itself only moves
 * a timer. Only files whose content changed are written, all of them before
 * any file is removed, so that a run cut short at any point leaves each text
 * in at least one file.
 */
export function createRecoveryWriter({
  disk,
  editor,
  closedTabs,
  baseOf,
  caretOf,
  found,
  onFailure,
  timing = RECOVERY_TIMING,
}: RecoveryWriterDependencies) {
  /** What each file of the folder was last written from. */
  const written = new Map<string, readonly unknown[]>(found.map((name) => [name, []]));
  let timer: ReturnType<typeof setTimeout> | undefined;
  let firstChangeAt: number | null = null;
  let running: Promise<void> = Promise.resolve();
  let failed = false;

  function wantedFiles(): Map<string, Wanted> {
    const { files, activeFileId, viewMode } = editor.getState();
    const wanted = new Map<string, Wanted>();
    for (const document of files) {
      if (!holdsUnsavedText(document)) continue;
      const record: DocumentRecord = {
        id: document.id,
        path: document.path,
        name: document.name,
        content: document.content,
        base: document.path === '' ? null : baseOf(document.id),
      };
      wanted.set(documentFileName(document.id), {
        parts: [record.path, record.name, record.content, record.base],
        text: () => JSON.stringify(record),
      });
    }
    const session: SessionRecord = {
      tabs: files.map(({ id, path, name }) => ({ id, path, name, caret: caretOf(id) })),
      activeId: activeFileId,
      viewMode,
    };
    const sessionText = JSON.stringify(session);
    wanted.set(SESSION_FILE, { parts: [sessionText], text: () => sessionText });
    const { tabs } = closedTabs.getState();
    if (tabs.length > 0) wanted.set(CLOSED_FILE, { parts: [tabs], text: () => JSON.stringify(tabs) });
    return wanted;
  }

  async function writeNow(): Promise<void> {
    if (failed) return;
    try {
      const wanted = wantedFiles();
      for (const [name, file] of wanted) {
        if (sameParts(written.get(name), file.parts)) continue;
        await disk.write(name, file.text());
        written.set(name, file.parts);
      }
      for (const name of [...written.keys()]) {
        if (wanted.has(name)) continue;
        await disk.remove(name);
        written.delete(name);
      }
    } catch (error) {
      failed = true;
      stop();
      onFailure(error);
    }
  }

  function stop(): void {
    clearTimeout(timer);
    timer = undefined;
    firstChangeAt = null;
  }

  /** Writes what changed once the editor has rested (see above); what is written is read then, not now. */
  function schedule(): void {
    if (failed) return;
    const now = Date.now();
    firstChangeAt ??= now;
    clearTimeout(timer);
    timer = setTimeout(() => void flush(), Math.max(0, Math.min(timing.quietMs, firstChangeAt + timing.longestMs - now)));
  }

  /** Writes what changed now, after any write under way; resolves once it is on disk (or failed). */
  function flush(): Promise<void> {
    stop();
    running = running.then(writeNow);
    return running;
  }

  return { schedule, flush, stop };
}

export type RecoveryWriter = ReturnType<typeof createRecoveryWriter>;
