// The records of the native folder search, with the native key spelling.

/** Exactly the four keys the native side reads; the query is taken literally. */
export interface SearchOptions {
  query: string;
  case_sensitive: boolean;
  whole_word: boolean;
  /** File-name extensions without the dot; empty means every file. */
  extensions: string[];
}

export interface SearchMatch {
  line_number: number;
  line_text: string;
  /** Byte offsets into the UTF-8 form of `line_text`, end exclusive. */
  match_start: number;
  match_end: number;
}

export interface FileSearchResult {
  file_path: string;
  file_name: string;
  matches: SearchMatch[];
}

export type SearchPhase = 'collecting' | 'scanning' | 'searching' | 'replacing' | 'cancelled' | 'done';

/** One "search:progress" event. */
export interface SearchProgress {
  phase: SearchPhase | string;
  current_file: string;
  current_file_path: string;
  files_scanned: number;
  total_files: number;
  running_matches: number;
  running_files: number;
}

export const SEARCH_PROGRESS_EVENT = 'search:progress';

/** The native commands behind the search panel. */
export interface SearchCommands {
  searchInFiles(directory: string, options: SearchOptions): Promise<FileSearchResult[]>;
  replaceInFiles(directory: string, options: SearchOptions, replaceText: string): Promise<FileSearchResult[]>;
  cancelSearch(): Promise<void>;
}
