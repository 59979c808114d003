import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import type { SearchOptions, SearchProgress } from '../services/search/searchTypes';
import { createFakeSearchCommands, resultFor, type FakeSearchCommands } from '../testing/fakeSearchCommands';
import { createManualFrames } from '../testing/manualFrames';
import { createSearchStore } from './searchStore';

const OPTIONS: SearchOptions = { query: 'x', case_sensitive: false, whole_word: false, extensions: ['md'] };

const progress = (phase: string, files_scanned: number, total_files = 3): SearchProgress => ({
  phase,
  current_file: '',
  current_file_path: '',
  files_scanned,
  total_files,
  running_matches: 0,
  running_files: 0,
});

let fake: FakeSearchCommands;
let frames: ReturnType<typeof createManualFrames>;
let emitProgress: ((payload: unknown) => void) | undefined;
let rewritten: string[][];
let consoleError: MockInstance<typeof console.error>;

function makeStore() {
  return createSearchStore({
    commands: fake.commands,
    listen: (event, handler) => {
      expect(event).toBe('search:progress');
      emitProgress = handler;
      return () => {};
    },
    scheduleFrame: frames.schedule,
    onFilesRewritten: (paths) => {
      rewritten.push(paths);
    },
  });
}

beforeEach(() => {
  fake = createFakeSearchCommands();
  frames = createManualFrames();
  emitProgress = undefined;
  rewritten = [];
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => consoleError.mockRestore());

describe('SearchStore calls', () => {
  it('searches, counts the results and expands every file', async () => {
    const store = makeStore();
    const call = store.getState().searchFiles('/notes', OPTIONS);
    expect(store.getState()).toMatchObject({ isSearching: true, lastOptions: OPTIONS, searchDirectory: '/notes' });
    expect(fake.last()).toMatchObject({ command: 'search_in_files', directory: '/notes', options: OPTIONS });

    const results = [resultFor('/notes/a.md', 'x1', 'x2'), resultFor('/notes/b.md', 'x3')];
    fake.answer(results);
    expect(await call).toBe(results);
    const state = store.getState();
    expect(state).toMatchObject({ isSearching: false, results, totalMatches: 3, totalFiles: 2 });
    expect([...state.expandedFiles]).toEqual(['/notes/a.md', '/notes/b.md']);
  });

  it('empties the results when a search fails', async () => {
    const store = makeStore();
    const first = store.getState().searchFiles('/notes', OPTIONS);
    fake.answer([resultFor('/notes/a.md', 'x')]);
    await first;

    const second = store.getState().searchFiles('/gone', OPTIONS);
    fake.fail("'/gone' is not a directory");
    expect(await second).toEqual([]);
    expect(store.getState()).toMatchObject({ isSearching: false, results: [], totalMatches: 0, totalFiles: 0 });
    expect(store.getState().expandedFiles.size).toBe(0);
    expect(consoleError).toHaveBeenCalledWith('[SearchFiles] 搜索失败:', expect.any(Error));
  });

  it('replaces, shows the rewritten files and names them for reloading', async () => {
    const store = makeStore();
    const search = store.getState().searchFiles('.', OPTIONS);
    fake.answer([resultFor('./a.md', 'x'), resultFor('./b.md', 'x')]);
    await search;

    const replace = store.getState().replaceFiles('.', OPTIONS, '');
    expect(fake.last()).toMatchObject({ command: 'replace_in_files', directory: '.', options: OPTIONS, replaceText: '' });
    expect(store.getState().isSearching).toBe(true);
    fake.answer([resultFor('./b.md', 'x')]);
    await replace;

    expect(store.getState()).toMatchObject({ isSearching: false, totalFiles: 1, totalMatches: 1 });
    expect(rewritten).toEqual([['./b.md']]);
  });

  it('keeps the results when a replace fails, and names the files it may have rewritten', async () => {
    const store = makeStore();
    const search = store.getState().searchFiles('.', OPTIONS);
    const found = [resultFor('./a.md', 'x'), resultFor('./b.md', 'x')];
    fake.answer(found);
    await search;

    const replace = store.getState().replaceFiles('.', OPTIONS, 'y');
    fake.fail("Failed to read './b.md': stream did not contain valid UTF-8");
    expect(await replace).toEqual([]);
    expect(store.getState()).toMatchObject({ isSearching: false, results: found, totalFiles: 2 });
    expect(rewritten).toEqual([['./a.md', './b.md']]);
    expect(consoleError).toHaveBeenCalledWith('[SearchFiles] 替换失败:', expect.any(Error));
  });

  it('only logs a cancel that fails', async () => {
    const store = makeStore();
    await store.getState().cancelSearch();
    fake.failCancel('bridge gone');
    await store.getState().cancelSearch();
    expect(fake.calls.map((call) => call.command)).toEqual(['cancel_search', 'cancel_search']);
    expect(consoleError).toHaveBeenCalledTimes(1);
    expect(consoleError).toHaveBeenCalledWith('[SearchStore] 取消搜索失败:', expect.any(Error));
  });
});

describe('SearchStore result state', () => {
  it('toggles, expands and collapses files, and clears everything', async () => {
    const store = makeStore();
    const search = store.getState().searchFiles('/n', OPTIONS);
    fake.answer([resultFor('/n/a.md', 'x'), resultFor('/n/b.md', 'x')]);
    await search;
    const expanded = () => [...store.getState().expandedFiles];

    store.getState().toggleFileExpand('/n/a.md');
    expect(expanded()).toEqual(['/n/b.md']);
    store.getState().toggleFileExpand('/n/a.md');
    expect(expanded().sort()).toEqual(['/n/a.md', '/n/b.md']);
    store.getState().collapseAll();
    expect(expanded()).toEqual([]);
    store.getState().expandAll();
    expect(expanded()).toEqual(['/n/a.md', '/n/b.md']);

    store.getState().clearResults();
    expect(store.getState()).toMatchObject({ results: [], totalMatches: 0, totalFiles: 0, lastOptions: null, progress: null });
    expect(expanded()).toEqual([]);
  });

  it('opens the panel in the mode asked for, each time a new request', () => {
    const store = makeStore();
    store.getState().openPanel('replace');
    store.getState().openPanel('replace');
    expect(store.getState()).toMatchObject({ panelVisible: true, mode: 'replace', openRequest: 2 });
    store.getState().openPanel('search');
    expect(store.getState()).toMatchObject({ panelVisible: true, mode: 'search', openRequest: 3 });
  });
});

describe('SearchStore progress', () => {
  it('takes over at most one report per frame, the last one', async () => {
    const store = makeStore();
    const search = store.getState().searchFiles('/n', OPTIONS);
    for (let file = 1; file <= 1000; file += 1) emitProgress!(progress('searching', file, 1000));
    expect(store.getState().progress).toBeNull();
    expect(frames.pending()).toBe(1);

    frames.runFrame();
    expect(store.getState().progress).toMatchObject({ phase: 'searching', files_scanned: 1000 });
    emitProgress!(progress('searching', 1000, 1000));
    emitProgress!(progress('done', 1000, 1000));
    expect(frames.pending()).toBe(1);

    // The call's end shows the last report without waiting for a frame.
    fake.answer([]);
    await search;
    expect(store.getState().progress).toMatchObject({ phase: 'done' });
    expect(frames.pending()).toBe(0);
  });

  it('starts each call without progress, dropping a report still waiting from before', async () => {
    const store = makeStore();
    emitProgress!(progress('done', 3));
    frames.runFrame();
    emitProgress!(progress('cancelled', 2));

    const replace = store.getState().replaceFiles('/n', OPTIONS, 'y');
    expect(store.getState().progress).toBeNull();
    frames.runFrame();
    expect(store.getState().progress).toBeNull();
    fake.answer([]);
    await replace;
    expect(store.getState().progress).toBeNull();
  });

  it('logs a subscription that fails and still works without progress', async () => {
    const store = createSearchStore({
      commands: fake.commands,
      listen: () => {
        throw new Error('no bridge');
      },
    });
    expect(consoleError).toHaveBeenCalledWith('[SearchStore] 进度监听失败:', expect.any(Error));
    const search = store.getState().searchFiles('/n', OPTIONS);
    fake.answer([resultFor('/n/a.md', 'x')]);
    expect(await search).toHaveLength(1);
  });
});
