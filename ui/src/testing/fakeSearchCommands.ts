import type { FileSearchResult, SearchCommands, SearchOptions } from '../services/search/searchTypes';

export interface HeldCall {
  command: 'search_in_files' | 'replace_in_files' | 'cancel_search';
  directory?: string;
  options?: SearchOptions;
  replaceText?: string;
  resolve: (results: FileSearchResult[]) => void;
  reject: (error: Error) => void;
}

/**
 * Search commands whose calls wait until the test answers them, so that what
 * the page shows while a call runs can be checked. Cancelling answers at once
 * unless told to fail.
 */
export function createFakeSearchCommands() {
  const calls: HeldCall[] = [];
  let cancelFailure: string | null = null;

  function hold(call: Omit<HeldCall, 'resolve' | 'reject'>): Promise<FileSearchResult[]> {
    return new Promise((resolve, reject) => calls.push({ ...call, resolve, reject }));
  }

  const commands: SearchCommands = {
    searchInFiles: (directory, options) => hold({ command: 'search_in_files', directory, options }),
    replaceInFiles: (directory, options, replaceText) =>
      hold({ command: 'replace_in_files', directory, options, replaceText }),
    cancelSearch: async () => {
      calls.push({ command: 'cancel_search', resolve: () => {}, reject: () => {} });
      if (cancelFailure) throw new Error(cancelFailure);
    },
  };

  const last = () => {
    const call = calls.at(-1);
    if (!call) throw new Error('no search command was called');
    return call;
  };

  return {
    commands,
    calls,
    last,
    /** Answers the latest call. */
    answer: (results: FileSearchResult[]) => last().resolve(results),
    fail: (message: string) => last().reject(new Error(message)),
    failCancel: (message: string) => {
      cancelFailure = message;
    },
  };
}

export type FakeSearchCommands = ReturnType<typeof createFakeSearchCommands>;

/** A result for `path`: line i holds the i-th text, each matched as a whole. */
export function resultFor(path: string, ...lines: string[]): FileSearchResult {
  const encoder = new TextEncoder();
  return {
    file_path: path,
    file_name: path.slice(path.lastIndexOf('/') + 1),
    matches: lines.map((line_text, index) => ({
      line_number: index + 1,
      line_text,
      match_start: 0,
      match_end: encoder.encode(line_text).length,
    })),
  };
}
