import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import type { OutlineItem } from '../services/markdown/outline';
import type { TextFileFormat } from '../services/textFileFormat';
import { STORAGE_KEYS } from './storageKeys';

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
}

export type DocumentFields = Partial<Omit<OpenDocument, 'id'>>;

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
  /** Earlier texts per document id, oldest first. Kept in memory only, also after a document closes. */
  undoStack: Record<string, string[]>;
  redoStack: Record<string, string[]>;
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
  updateFileContent: (id: string, text: string) => void;
  undo: () => void;
  redo: () => void;
}

export type EditorStore = EditorState & EditorActions;

/** Undo steps kept per document by content updates. */
export const UNDO_LIMIT = 100;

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

function withDocument(files: OpenDocument[], id: string, fields: DocumentFields): OpenDocument[] {
  return files.map((file) => (file.id === id ? { ...file, ...fields } : file));
}

/** Flags of a document whose text has just changed. */
function changedNow(): DocumentFields {
  return { isModified: true, isSaved: false, updatedAt: new Date() };
}

/**
 * Moves the active document one step through its history: the last text of
 * one list becomes the content and the current content goes onto the other.
 * Only content updates trim the undo list; a redo may grow it past the limit.
 */
function stepHistory(state: EditorState, direction: 'undo' | 'redo'): Partial<EditorState> {
  const file = state.files.find((candidate) => candidate.id === state.activeFileId);
  if (!file) return state;
  const [fromLists, toLists] =
    direction === 'undo' ? [state.undoStack, state.redoStack] : [state.redoStack, state.undoStack];
  const from = fromLists[file.id] ?? [];
  if (from.length === 0) return state;
  const shrunk = { ...fromLists, [file.id]: from.slice(0, -1) };
  const grown = { ...toLists, [file.id]: [...(toLists[file.id] ?? []), file.content] };
  return {
    files: withDocument(state.files, file.id, { content: from[from.length - 1], ...changedNow() }),
    undoStack: direction === 'undo' ? shrunk : grown,
    redoStack: direction === 'undo' ? grown : shrunk,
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
            return { files, activeFileId };
          }),

        clearAllFiles: () => set({ files: [], activeFileId: null }),

        updateFile: (id, fields) =>
          set((state) =>
            state.files.some((file) => file.id === id) ? { files: withDocument(state.files, id, fields) } : state,
          ),

        setActiveFile: (id) => set({ activeFileId: id }),
        setViewMode: (mode) => set({ viewMode: mode }),
        toggleFocusMode: () => set((state) => ({ focusMode: !state.focusMode })),
        toggleTypewriterMode: () => set((state) => ({ typewriterMode: !state.typewriterMode })),
        toggleSidebar: () => set((state) => ({ sidebarVisible: !state.sidebarVisible })),
        setZoom: (percent) => set({ zoom: percent }),
        setOutline: (items) => set({ outline: items }),
        setScrollToLine: (request) => set({ scrollToLine: request }),
        setCursorPosition: (range) => set({ cursorPosition: range }),
        setSelectedText: (text) => set({ selectedText: text }),
        setSelectionRange: (range) => set({ selectionRange: range }),

        updateFileContent: (id, text) =>
          set((state) => {
            const file = state.files.find((candidate) => candidate.id === id);
            if (!file) return state;
            // An unchanged text records no undo step, but the document still counts as edited.
            if (file.content === text) return { files: withDocument(state.files, id, changedNow()) };
            const undo = [...(state.undoStack[id] ?? []), file.content].slice(-UNDO_LIMIT);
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
        partialize: ({ viewMode, focusMode, typewriterMode, sidebarVisible, zoom }) => ({
          viewMode,
          focusMode,
          typewriterMode,
          sidebarVisible,
          zoom,
        }),
      },
    ),
  );
}

export const useEditorStore = createEditorStore();
