import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { v4 as uuidv4 } from 'uuid';
import type { OpenDocument } from './editorStore';
import { STORAGE_KEYS } from './storageKeys';
import { isRecord, layFitting } from './storedShape';

export interface RecentFile {
  path: string;
  name: string;
  /** ISO 8601 text of the moment the file was added. */
  lastOpenedAt: string;
}

export interface FileState {
  /** Most recent first. */
  recentFiles: RecentFile[];
  /** The working folder of the file explorer. */
  currentDirectory: string | null;
}

export interface FileActions {
  initRecentFiles: () => void;
  addRecentFile: (path: string, name: string) => void;
  removeRecentFile: (path: string) => void;
  clearRecentFiles: () => void;
  setCurrentDirectory: (path: string | null) => void;
  /** A new, empty document; the caller decides where it goes. */
  createNewFile: (name?: string) => OpenDocument;
}

export type FileStore = FileState & FileActions;

export const RECENT_FILES_LIMIT = 30;

function writeRecentFiles(list: RecentFile[]): void {
  localStorage.setItem(STORAGE_KEYS.recentFiles, JSON.stringify(list));
}

const isRecentFile = (entry: unknown): entry is RecentFile =>
  isRecord(entry) &&
  typeof entry.path === 'string' &&
  typeof entry.name === 'string' &&
  typeof entry.lastOpenedAt === 'string';

/** The entries of a stored recent list that are recent files; nothing when it is no list. */
function recentFilesIn(stored: unknown): RecentFile[] | null {
  return Array.isArray(stored) ? stored.filter(isRecentFile) : null;
}

function readRecentFiles(): RecentFile[] | null {
  const stored = localStorage.getItem(STORAGE_KEYS.recentFiles);
  if (stored === null) return null;
  try {
    return recentFilesIn(JSON.parse(stored)) ?? [];
  } catch {
    return [];
  }
}

export function createFileStore() {
  return create<FileStore>()(
    persist(
      (set, get) => ({
        recentFiles: [],
        currentDirectory: null,

        initRecentFiles: () => {
          // Without its own entry the list read back from "file-storage" stays.
          const list = readRecentFiles();
          if (list !== null) set({ recentFiles: list });
        },

        addRecentFile: (path, name) => {
          const entry: RecentFile = { path, name, lastOpenedAt: new Date().toISOString() };
          const others = get().recentFiles.filter((file) => file.path !== path);
          const recentFiles = [entry, ...others].slice(0, RECENT_FILES_LIMIT);
          set({ recentFiles });
          writeRecentFiles(recentFiles);
        },

        removeRecentFile: (path) => {
          const recentFiles = get().recentFiles.filter((file) => file.path !== path);
          set({ recentFiles });
          writeRecentFiles(recentFiles);
        },

        clearRecentFiles: () => {
          localStorage.removeItem(STORAGE_KEYS.recentFiles);
          set({ recentFiles: [] });
        },

        setCurrentDirectory: (path) => set({ currentDirectory: path }),

        createNewFile: (name = 'Untitled.md') => {
          const now = new Date();
          return {
            id: uuidv4(),
            path: '',
            name,
            content: '',
            isModified: false,
            isSaved: false,
            createdAt: now,
            updatedAt: now,
            cursorPosition: { line: 1, column: 1 },
            scrollPosition: 0,
          };
        },
      }),
      {
        name: STORAGE_KEYS.fileStore,
        partialize: ({ recentFiles, currentDirectory }) => ({ recentFiles, currentDirectory }),
        merge: (stored, current) => {
          const fields = isRecord(stored) ? stored : {};
          return {
            ...current,
            recentFiles: recentFilesIn(fields.recentFiles) ?? current.recentFiles,
            currentDirectory: layFitting(fields, { currentDirectory: current.currentDirectory as string | null }, {
              currentDirectory: (value) => value === null || typeof value === 'string',
            }).currentDirectory,
          };
        },
      },
    ),
  );
}

export const useFileStore = createFileStore();
