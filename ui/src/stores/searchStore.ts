import { createStore, type StoreApi } from 'zustand/vanilla';
import { createFrameCoalescer, type ScheduleFrame } from '../services/frameCoalescer';
import {
  SEARCH_PROGRESS_EVENT,
  type FileSearchResult,
  type SearchCommands,
  type SearchOptions,
  type SearchProgress,
} from '../services/search/searchTypes';
import type { ListenToShell } from '../services/shellEvents';

export type SearchMode = 'search' | 'replace';

export interface SearchState {
  /** A search or replace call is running. */
  isSearching: boolean;
  /** Of the last search or replace. */
  results: FileSearchResult[];
  totalMatches: number;
  totalFiles: number;
  /** Result files whose matches are shown. */
  expandedFiles: ReadonlySet<string>;
  panelVisible: boolean;
  mode: SearchMode;
  /** Options of the last search started. */
  lastOptions: SearchOptions | null;
  /** Folder of the last search started. */
  searchDirectory: string;
  /** The last progress report taken over. */
  progress: SearchProgress | null;
  /** Grows each time the panel is asked for, so that it takes the focus again even when already open. */
  openRequest: number;
}

export interface SearchActions {
  searchFiles: (directory: string, options: SearchOptions) => Promise<FileSearchResult[]>;
  replaceFiles: (directory: string, options: SearchOptions, replaceText: string) => Promise<FileSearchResult[]>;
  cancelSearch: () => Promise<void>;
  toggleFileExpand: (path: string) => void;
  expandAll: () => void;
  collapseAll: () => void;
  clearResults: () => void;
  /** Shows the panel in `mode`. */
  openPanel: (mode: SearchMode) => void;
  setPanelVisible: (visible: boolean) => void;
  setMode: (mode: SearchMode) => void;
  setProgress: (progress: SearchProgress | null) => void;
  setSearching: (searching: boolean) => void;
  setSearchDirectory: (directory: string) => void;
}

export type SearchStore = SearchState & SearchActions;
export type SearchStoreApi = StoreApi<SearchStore>;

export interface SearchStoreDependencies {
  commands: SearchCommands;
  listen: ListenToShell;
  /** When progress reaches the page; once per animation frame by default. */
  scheduleFrame?: ScheduleFrame;
  /**
   * Told which files a replace may have rewritten: the returned ones, or,
   * when the replace failed part-way, those of the results it started from.
   */
  onFilesRewritten?: (paths: string[]) => Promise<void> | void;
}

const NO_RESULTS = { results: [], totalMatches: 0, totalFiles: 0, expandedFiles: new Set<string>() };

function resultFields(results: FileSearchResult[]) {
  return {
    results,
    totalMatches: results.reduce((sum, result) => sum + result.matches.length, 0),
    totalFiles: results.length,
    expandedFiles: new Set(results.map((result) => result.file_path)),
  };
}

const pathsOf = (results: FileSearchResult[]) => results.map((result) => result.file_path);

/**
 * The folder search's state for the whole run. It listens to the native
 * progress from the start; progress reaches the state at most once per
 * frame, the last report of each frame winning, since a large folder sends
 * one report per file.
 */
export function createSearchStore({ commands, listen, scheduleFrame, onFilesRewritten }: SearchStoreDependencies) {
  const progressFrames = createFrameCoalescer<SearchProgress>(
    (progress) => store.setState({ progress }),
    scheduleFrame,
  );

  const store = createStore<SearchStore>()((set, get) => {
    /** Runs one native call with the flags and progress every call shares. */
    async function running<T>(call: () => Promise<T>): Promise<T> {
      progressFrames.drop();
      set({ isSearching: true, progress: null });
      try {
        return await call();
      } finally {
        progressFrames.flush();
        set({ isSearching: false });
      }
    }

    return {
      isSearching: false,
      ...NO_RESULTS,
      panelVisible: false,
      mode: 'search',
      lastOptions: null,
      searchDirectory: '',
      progress: null,
      openRequest: 0,

      searchFiles: (directory, options) => {
        set({ lastOptions: options, searchDirectory: directory });
        return running(async () => {
          try {
            const results = await commands.searchInFiles(directory, options);
            set(resultFields(results));
            return results;
          } catch (error) {
            console.error('[SearchFiles] 搜索失败:', error);
            set(NO_RESULTS);
            return [];
          }
        });
      },

      replaceFiles: (directory, options, replaceText) => {
        const before = get().results;
        return running(async () => {
          let results: FileSearchResult[];
          let rewritten: string[];
          try {
            results = await commands.replaceInFiles(directory, options, replaceText);
            set(resultFields(results));
            rewritten = pathsOf(results);
          } catch (error) {
            console.error('[SearchFiles] 替换失败:', error);
            results = [];
            rewritten = pathsOf(before);
          }
          try {
            await onFilesRewritten?.(rewritten);
          } catch (error) {
            console.error('[SearchStore] 重新载入已打开的文档失败:', error);
          }
          return results;
        });
      },

      cancelSearch: async () => {
        try {
          await commands.cancelSearch();
        } catch (error) {
          console.error('[SearchStore] 取消搜索失败:', error);
        }
      },

      toggleFileExpand: (path) =>
        set((state) => {
          const expandedFiles = new Set(state.expandedFiles);
          if (!expandedFiles.delete(path)) expandedFiles.add(path);
          return { expandedFiles };
        }),
      expandAll: () => set((state) => ({ expandedFiles: new Set(pathsOf(state.results)) })),
      collapseAll: () => set({ expandedFiles: new Set() }),

      clearResults: () => {
        progressFrames.drop();
        set({ ...NO_RESULTS, lastOptions: null, progress: null });
      },

      openPanel: (mode) => set((state) => ({ mode, panelVisible: true, openRequest: state.openRequest + 1 })),
      setPanelVisible: (panelVisible) => set({ panelVisible }),
      setMode: (mode) => set({ mode }),
      setProgress: (progress) => set({ progress }),
      setSearching: (isSearching) => set({ isSearching }),
      setSearchDirectory: (searchDirectory) => set({ searchDirectory }),
    };
  });

  try {
    listen(SEARCH_PROGRESS_EVENT, (payload) => progressFrames.push(payload as SearchProgress));
  } catch (error) {
    console.error('[SearchStore] 进度监听失败:', error);
  }
  return store;
}
