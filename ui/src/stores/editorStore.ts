import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import type { DiskChange } from '../services/diskChanges';
import type { OutlineItem } from '../services/markdown/outline';
import type { DiskState } from '../services/shellFiles';
import type { TextFileFormat } from '../services/textFileFormat';
import { STORAGE_KEYS } from './storageKeys';
import { layFitting, oneOf } from './storedShape';

export type ViewMode = 'wysiwyg' | 'source' | 'split';

export interface TextPosition {
  line: number;
  column: number;
}

/** Character offsets into a document's text. */
export interface TextRange {
  start: number;
  end: number;
}

/** A request to bring a 1-based line into view; `seq` grows so that repeating a line is still a new request. */
export interface ScrollRequest {
  line: number;
  seq: number;
}

export interface OpenDocument {
  id: string;
  /** Empty for a document never saved. */
  path: string;
  name: string;
  content: string;
  isModified: boolean;
  isSaved: boolean;
  createdAt: Date;
  updatedAt: Date;
  cursorPosition: TextPosition;
  scrollPosition: number;
  /** How the file on disk holds the text (line ends, byte-order mark); absent for a document never read from disk. */
  fileFormat?: TextFileFormat;
  /** The file as it was when last read or written; a save replaces it only while it is still so. */
  diskState?: DiskState;
  /** Set when the file changed on disk under unsaved edits, or was deleted or moved away. */
  diskChange?: DiskChange;
}

export type DocumentFields = Partial<Omit<OpenDocument, 'id'>>;

/** One step of a document's history: the text it goes back (or forward) to, and the carets around the change. */
export interface HistoryStep {
  content: string;
  /** The caret before the change, where an undo puts it back. */
  before: TextRange | null;
  /** The caret after the change, where a redo puts it back. */
  after: TextRange | null;
}

/** The carets around a content update, kept with its history step. */
export interface CaretChange {
  before: TextRange | null;
  after: TextRange | null;
}

export interface EditorState {
  files: OpenDocument[];
  activeFileId: string | null;
  viewMode: ViewMode;
  focusMode: boolean;
  typewriterMode: boolean;
  sidebarVisible: boolean;
  /** Per cent. */
  zoom: number;
  outline: OutlineItem[];
  scrollToLine: ScrollRequest | null;
  cursorPosition: TextRange | null;
  selectedText: string;
  selectionRange: TextRange | null;
  /** Earlier texts per open document id, oldest first. Kept in memory only, dropped when the document closes. */
  undoStack: Record<string, HistoryStep[]>;
  redoStack: Record<string, HistoryStep[]>;
}

export interface EditorActions {
  addFile: (document: OpenDocument) => void;
  removeFile: (id: string) => void;
  clearAllFiles: () => void;
  updateFile: (id: string, fields: DocumentFields) => void;
  setActiveFile: (id: string | null) => void;
  setViewMode: (mode: ViewMode) => void;
  toggleFocusMode: () => void;
  toggleTypewriterMode: () => void;
  toggleSidebar: () => void;
  setZoom: (percent: number) => void;
  setOutline: (items: OutlineItem[]) => void;
  setScrollToLine: (request: ScrollRequest | null) => void;
  setCursorPosition: (range: TextRange | null) => void;
  setSelectedText: (text: string) => void;
  setSelectionRange: (range: TextRange | null) => void;
  /** Sets `cursorPosition`, `selectedText` and `selectionRange` together, as one change. */
  setSelection: (range: TextRange | null, selectedText: string) => void;
  updateFileContent: (id: string, text: string, caret?: CaretChange) => void;
  undo: () => void;
  redo: () => void;
}

export type EditorStore = EditorState & EditorActions;

/** Undo steps kept per document by content updates. */
export const UNDO_LIMIT = 100;

/**
 * Characters of earlier texts kept per document: each step holds a whole
 * copy, so a long document keeps fewer than `UNDO_LIMIT` steps. The latest
 * step is kept whatever its size.
 */
export const UNDO_CHARACTER_LIMIT = 10_000_000;

function boundedHistory(steps: HistoryStep[]): HistoryStep[] {
  let kept = steps.slice(-UNDO_LIMIT);
  let characters = kept.reduce((sum, step) => sum + step.content.length, 0);
  let first = 0;
  while (characters > UNDO_CHARACTER_LIMIT && first < kept.length - 1) {
    characters -= kept[first].content.length;
    first += 1;
  }
  if (first > 0) kept = kept.slice(first);
  return kept;
}

function withoutKey<T>(record: Record<string, T>, key: string): Record<string, T> {
  if (!(key in record)) return record;
  const { [key]: _dropped, ...rest } = record;
  return rest;
}

/** The selection fields for a caret placed in a text. */
function selectionIn(text: string, range: TextRange): Pick<EditorState, 'cursorPosition' | 'selectedText' | 'selectionRange'> {
  const start = Math.min(range.start, text.length);
  const end = Math.min(range.end, text.length);
  return {
    cursorPosition: { start, end },
    selectedText: text.slice(start, end),
    selectionRange: start === end ? null : { start, end },
  };
}

/** The editor zoom's limits, in per cent. */
export const ZOOM_MIN = 50;
export const ZOOM_MAX = 200;

/** A zoom within its limits; what is not a number at all is the default. */
export function clampZoom(percent: number): number {
  if (!Number.isFinite(percent)) return INITIAL_STATE.zoom;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, percent));
}

const INITIAL_STATE: EditorState = {
  files: [],
  activeFileId: null,
  viewMode: 'wysiwyg',
  focusMode: false,
  typewriterMode: false,
  sidebarVisible: true,
  zoom: 100,
  outline: [],
  scrollToLine: null,
  cursorPosition: null,
  selectedText: '',
  selectionRange: null,
  undoStack: {},
  redoStack: {},
};

/** The fields kept in "editor-storage". */
function pickView({ viewMode, focusMode, typewriterMode, sidebarVisible, zoom }: EditorState) {
  return { viewMode, focusMode, typewriterMode, sidebarVisible, zoom };
}

function withDocument(files: OpenDocument[], id: string, fields: DocumentFields): OpenDocument[] {
  return files.map((file) => (file.id === id ? { ...file, ...fields } : file));
}

/** Flags of a document whose text has just changed. */
function changedNow(): DocumentFields {
  return { isModified: true, isSaved: false, updatedAt: new Date() };
}

/**
 * Moves the active document one step through its history: the last text of
 * one list becomes the content and the current content goes onto the other
 * with the same carets. The caret goes back to where it was before the
 * change (undo) or after it (redo). Only content updates trim the undo list;
 * a redo may grow it past the limit.
 */
function stepHistory(state: EditorState, direction: 'undo' | 'redo'): Partial<EditorState> {
  const file = state.files.find((candidate) => candidate.id === state.activeFileId);
  if (!file) return state;
  const [fromLists, toLists] =
    direction === 'undo' ? [state.undoStack, state.redoStack] : [state.redoStack, state.undoStack];
  const from = fromLists[file.id] ?? [];
  const step = from.at(-1);
  if (!step) return state;
  const shrunk = { ...fromLists, [file.id]: from.slice(0, -1) };
  const grown = { ...toLists, [file.id]: [...(toLists[file.id] ?? []), { ...step, content: file.content }] };
  const caret = direction === 'undo' ? step.before : step.after;
  return {
    files: withDocument(state.files, file.id, { content: step.content, ...changedNow() }),
    undoStack: direction === 'undo' ? shrunk : grown,
    redoStack: direction === 'undo' ? grown : shrunk,
    ...(caret && selectionIn(step.content, caret)),
  };
}

export function createEditorStore() {
  return create<EditorStore>()(
    persist(
      (set) => ({
        ...INITIAL_STATE,

        addFile: (document) => set((state) => ({ files: [...state.files, document], activeFileId: document.id })),

        removeFile: (id) =>
          set((state) => {
            if (!state.files.some((file) => file.id === id)) return state;
            const files = state.files.filter((file) => file.id !== id);
            // The last remaining document takes over, not a neighbour of the closed one.
            const activeFileId = state.activeFileId === id ? (files.at(-1)?.id ?? null) : state.activeFileId;
            // A closed document's history can never be used again: it goes with the document.
            return { files, activeFileId, undoStack: withoutKey(state.undoStack, id), redoStack: withoutKey(state.redoStack, id) };
          }),

        clearAllFiles: () => set({ files: [], activeFileId: null, undoStack: {}, redoStack: {} }),

        updateFile: (id, fields) =>
          set((state) =>
            state.files.some((file) => file.id === id) ? { files: withDocument(state.files, id, fields) } : state,
          ),

        setActiveFile: (id) => set({ activeFileId: id }),
        setViewMode: (mode) => set({ viewMode: mode }),
        toggleFocusMode: () => set((state) => ({ focusMode: !state.focusMode })),
        toggleTypewriterMode: () => set((state) => ({ typewriterMode: !state.typewriterMode })),
        toggleSidebar: () => set((state) => ({ sidebarVisible: !state.sidebarVisible })),
        setZoom: (percent) => set({ zoom: clampZoom(percent) }),
        setOutline: (items) => set({ outline: items }),
        setScrollToLine: (request) => set({ scrollToLine: request }),
        setCursorPosition: (range) => set({ cursorPosition: range }),
        setSelectedText: (text) => set({ selectedText: text }),
        setSelectionRange: (range) => set({ selectionRange: range }),
        setSelection: (range, selectedText) =>
          set({
            cursorPosition: range,
            selectedText,
            selectionRange: range && range.start !== range.end ? range : null,
          }),

        updateFileContent: (id, text, caret) =>
          set((state) => {
            const file = state.files.find((candidate) => candidate.id === id);
            if (!file) return state;
            // An unchanged text records no undo step, but the document still counts as edited.
            if (file.content === text) return { files: withDocument(state.files, id, changedNow()) };
            const step: HistoryStep = { content: file.content, before: caret?.before ?? null, after: caret?.after ?? null };
            const undo = boundedHistory([...(state.undoStack[id] ?? []), step]);
            return {
              files: withDocument(state.files, id, { content: text, ...changedNow() }),
              undoStack: { ...state.undoStack, [id]: undo },
              redoStack: { ...state.redoStack, [id]: [] },
            };
          }),

        undo: () => set((state) => stepHistory(state, 'undo')),
        redo: () => set((state) => stepHistory(state, 'redo')),
      }),
      {
        name: STORAGE_KEYS.editorStore,
        partialize: (state) => pickView(state),
        merge: (stored, current) => {
          const view = layFitting(
            stored,
            pickView(current),
            { viewMode: oneOf('wysiwyg', 'source', 'split') },
          );
          return { ...current, ...view, zoom: clampZoom(view.zoom) };
        },
      },
    ),
  );
}

export const useEditorStore = createEditorStore();
