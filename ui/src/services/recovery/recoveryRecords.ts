// What the recovery folder holds: a file per document with unsaved text, the
// last run's tabs, and the list of closed tabs. Everything read back is
// checked field by field: a damaged or foreign file is skipped, never trusted.
import type { OpenDocument, TextRange, ViewMode } from '../../stores/editorStore';

export const SESSION_FILE = 'session.json';
export const CLOSED_FILE = 'closed.json';
const DOCUMENT_PREFIX = 'doc-';
const DOCUMENT_SUFFIX = '.json';

/** Ids come from elsewhere (imports name their own); encoded, none can leave the folder or clash. */
export const documentFileName = (id: string): string => `${DOCUMENT_PREFIX}${encodeURIComponent(id)}${DOCUMENT_SUFFIX}`;

export const isDocumentFileName = (name: string): boolean =>
  name.startsWith(DOCUMENT_PREFIX) && name.endsWith(DOCUMENT_SUFFIX);

/**
 * Whether a document holds text that is nowhere on disk: it was changed since
 * it was read or saved, or it never had a file and holds text (an imported
 * document starts so).
 */
export const holdsUnsavedText = (document: Pick<OpenDocument, 'isModified' | 'path' | 'content'>): boolean =>
  document.isModified || (document.path === '' && document.content !== '');

/** The unsaved text of one document. */
export interface DocumentRecord {
  id: string;
  /** Empty for a document never saved. */
  path: string;
  name: string;
  content: string;
  /** The fingerprint of the file's text the edits were made on; null when unknown or without a file. */
  base: string | null;
}

/** One tab of a run, in order. */
export interface TabRecord {
  id: string;
  path: string;
  name: string;
  caret: TextRange | null;
}

export interface SessionRecord {
  tabs: TabRecord[];
  activeId: string | null;
  viewMode: ViewMode;
}

/** A closed tab that can be opened again; `content` is its unsaved text, null when it had none. */
export interface ClosedTab {
  id: string;
  path: string;
  name: string;
  content: string | null;
  base: string | null;
  caret: TextRange | null;
}

/**
 * A short mark of a text, to tell whether a file still holds the text the
 * edits were made on: its length and a 32-bit FNV-1a hash of its code units.
 */
export function textFingerprint(text: string): string {
  let hash = 0x811c9dc5;
  for (let index = 0; index < text.length; index += 1) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 0x01000193);
  }
  return `${text.length}:${(hash >>> 0).toString(16)}`;
}

type Fields = Record<string, unknown>;

const isObject = (value: unknown): value is Fields => typeof value === 'object' && value !== null && !Array.isArray(value);
const isText = (value: unknown): value is string => typeof value === 'string';
const isTextOrNull = (value: unknown): value is string | null => value === null || isText(value);
const isOffset = (value: unknown): value is number => Number.isInteger(value) && (value as number) >= 0;

function caretOf(value: unknown): TextRange | null {
  if (!isObject(value) || !isOffset(value.start) || !isOffset(value.end)) return null;
  return { start: value.start, end: value.end };
}

function parsed(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

export function readDocumentRecord(text: string): DocumentRecord | null {
  const value = parsed(text);
  if (!isObject(value)) return null;
  const { id, path, name, content, base } = value;
  if (!isText(id) || id === '' || !isText(path) || !isText(name) || !isText(content) || !isTextOrNull(base)) return null;
  return { id, path, name, content, base };
}

function readTab(value: unknown): TabRecord | null {
  if (!isObject(value)) return null;
  const { id, path, name } = value;
  if (!isText(id) || !isText(path) || !isText(name)) return null;
  return { id, path, name, caret: caretOf(value.caret) };
}

const VIEW_MODES: readonly ViewMode[] = ['wysiwyg', 'source', 'split'];

export function readSessionRecord(text: string): SessionRecord | null {
  const value = parsed(text);
  if (!isObject(value) || !Array.isArray(value.tabs)) return null;
  const tabs = value.tabs.map(readTab).filter((tab): tab is TabRecord => tab !== null);
  const activeId = isText(value.activeId) ? value.activeId : null;
  const viewMode = VIEW_MODES.find((mode) => mode === value.viewMode) ?? 'wysiwyg';
  return { tabs, activeId, viewMode };
}

function readClosedTab(value: unknown): ClosedTab | null {
  if (!isObject(value)) return null;
  const { id, path, name, content, base } = value;
  if (!isText(id) || !isText(path) || !isText(name) || !isTextOrNull(content) || !isTextOrNull(base)) return null;
  return { id, path, name, content, base, caret: caretOf(value.caret) };
}

export function readClosedTabs(text: string): ClosedTab[] {
  const value = parsed(text);
  if (!Array.isArray(value)) return [];
  return value.map(readClosedTab).filter((tab): tab is ClosedTab => tab !== null);
}
