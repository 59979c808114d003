import type { DiskState } from './shellFiles';
import type { TextFileFormat } from './textFileFormat';

/** What has happened to a document's file behind the editor's back, as its tab and the bar above the editor say. */
export type DiskChange = 'changed' | 'deleted';

/** What a fresh look at a document's file found. */
export type DiskLook = { exists: false } | { exists: true; text: string; format: TextFileFormat; state: DiskState };

/** What to do with an open document after a look at its file. */
export type DiskVerdict =
  /** The file is as the document last saw it. */
  | { kind: 'unchanged' }
  /**
   * The file was written but holds what the document has (its text, or the
   * text it was read from while the user's edits are unsaved): only its
   * state is taken over; `saved` when the file holds the document's text.
   */
  | { kind: 'restated'; state: DiskState; saved: boolean }
  /** An unmodified document takes the file's new text. */
  | { kind: 'reload'; text: string; format: TextFileFormat; state: DiskState }
  /** The user's unsaved edits and the file's new text differ: the user decides. */
  | { kind: 'conflict' }
  /** The file is gone (deleted or moved away); the document stays open with its text. */
  | { kind: 'deleted' };

export function sameDiskState(a: DiskState | undefined, b: DiskState | undefined): boolean {
  if (!a || !b || a.exists !== b.exists) return false;
  if (!a.exists || !b.exists) return true;
  return a.identity === b.identity && a.size === b.size && a.modified === b.modified && a.hash === b.hash;
}

const contentHash = (state: DiskState | undefined): string | undefined => (state?.exists ? state.hash : undefined);

export interface WatchedDocument {
  content: string;
  isModified: boolean;
  /** The file as last read or written; absent when unknown. */
  diskState?: DiskState;
}

/**
 * The rules for a document whose file may have changed: a file whose
 * content is what the document was read from (only touched, or rewritten
 * alike) or what the document holds now is no change worth telling; other
 * new content reloads an unmodified document and is a conflict for a
 * modified one.
 */
export function judgeDiskChange(document: WatchedDocument, look: DiskLook): DiskVerdict {
  if (!look.exists) return document.diskState?.exists === false ? { kind: 'unchanged' } : { kind: 'deleted' };
  if (sameDiskState(look.state, document.diskState)) return { kind: 'unchanged' };
  if (look.text === document.content) return { kind: 'restated', state: look.state, saved: true };
  if (contentHash(look.state) === contentHash(document.diskState))
    return { kind: 'restated', state: look.state, saved: !document.isModified };
  if (!document.isModified) return { kind: 'reload', text: look.text, format: look.format, state: look.state };
  return { kind: 'conflict' };
}
