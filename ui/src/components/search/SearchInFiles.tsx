import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { copyThroughPage } from '../../services/pageCopy';
import { SEARCH_FILE_TYPES } from '../../services/search/fileTypes';
import { searchFolder } from '../../services/search/searchFolder';
import { buildSearchReport } from '../../services/search/searchReport';
import type { SearchOptions } from '../../services/search/searchTypes';
import { useEditorStore } from '../../stores/editorStore';
import { useFileStore } from '../../stores/fileStore';
import { useAppServices, useSearchStore } from '../AppServicesContext';
import { DEFAULT_PANEL_HEIGHT, PanelResizeHandle } from './PanelResizeHandle';
import { SearchProgressView } from './SearchProgressView';
import { SearchResultList } from './SearchResultList';

/** After opening a match's file, the editor gets this long to show it before the line is asked for. */
export const JUMP_DELAY_MS = 250;
const FOCUS_DELAY_MS = 50;

/**
 * The panel docked under the editor that searches a folder's files and, in
 * replace mode, rewrites them. Its fields live only as long as the panel;
 * calls, results and progress are the store's.
 */
export function SearchInFiles() {
  const { search, documents, clipboard, folders } = useAppServices();
  const mode = useSearchStore((state) => state.mode);
  const isSearching = useSearchStore((state) => state.isSearching);
  const results = useSearchStore((state) => state.results);
  const totalMatches = useSearchStore((state) => state.totalMatches);
  const totalFiles = useSearchStore((state) => state.totalFiles);
  const expandedFiles = useSearchStore((state) => state.expandedFiles);
  const progress = useSearchStore((state) => state.progress);
  const searchStarted = useSearchStore((state) => state.lastOptions !== null);
  const openRequest = useSearchStore((state) => state.openRequest);

  const [query, setQuery] = useState('');
  const [replacement, setReplacement] = useState('');
  const [folder, setFolder] = useState('');
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [wholeWord, setWholeWord] = useState(false);
  const [fileType, setFileType] = useState(0);
  const [height, setHeight] = useState(DEFAULT_PANEL_HEIGHT);
  const [menu, setMenu] = useState<{ x: number; y: number } | null>(null);
  const jumps = useRef(0);
  const queryField = useRef<HTMLInputElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const timer = setTimeout(() => queryField.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [openRequest]);

  useEffect(() => {
    if (!menu) return undefined;
    const closeOutside = (event: globalThis.MouseEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) setMenu(null);
    };
    window.addEventListener('mousedown', closeOutside);
    return () => window.removeEventListener('mousedown', closeOutside);
  }, [menu]);

  const blank = query.trim() === '';
  /** Asks for a working folder, which the explorer then shows too; null when none was chosen. */
  async function chooseWorkingFolder(): Promise<string | null> {
    try {
      const chosen = await folders.showFolderDialog({ title: '选择工作目录' });
      if (chosen) useFileStore.getState().setCurrentDirectory(chosen);
      return chosen;
    } catch (error) {
      console.error('Failed to select directory:', error);
      return null;
    }
  }

  /** Runs `work` on the folder typed, or the working folder, or one the user chooses now. */
  function inFolder(work: (directory: string) => void): void {
    const known = searchFolder(folder, useFileStore.getState().currentDirectory);
    if (known) work(known);
    else
      void chooseWorkingFolder().then((chosen) => {
        if (chosen) work(chosen);
      });
  }
  const options = (): SearchOptions => ({
    query: query.trim(),
    case_sensitive: caseSensitive,
    whole_word: wholeWord,
    extensions: [...SEARCH_FILE_TYPES[fileType].extensions],
  });

  function startSearch(): void {
    if (blank || isSearching) return;
    inFolder((directory) => void search.getState().searchFiles(directory, options()));
  }

  const canReplace = !isSearching && !blank && results.length > 0;
  function replaceAll(): void {
    if (canReplace) inFolder((directory) => void search.getState().replaceFiles(directory, options(), replacement));
  }

  function close(): void {
    const state = search.getState();
    state.setPanelVisible(false);
    state.clearResults();
  }

  function onFieldKey(event: KeyboardEvent<HTMLInputElement>): void {
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      startSearch();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      close();
    }
  }

  async function openMatch(path: string, line: number): Promise<void> {
    jumps.current += 1;
    const seq = jumps.current;
    const opened = await documents.openFileByPath(path);
    if (!opened) {
      console.error('[SearchInFiles] 打开文件失败:', path);
      return;
    }
    setTimeout(() => useEditorStore.getState().setScrollToLine({ line, seq }), JUMP_DELAY_MS);
  }

  async function copyAllResults(): Promise<void> {
    setMenu(null);
    const report = buildSearchReport({ query, folder, results, exportedAt: new Date().toLocaleString() });
    try {
      await clipboard.writeText(report);
    } catch {
      try {
        copyThroughPage(report);
      } catch (error) {
        console.error('[SearchInFiles] fallback 拷贝也失败:', error);
      }
    }
  }

  function openMenu(event: MouseEvent): void {
    event.preventDefault();
    setMenu({ x: event.clientX, y: event.clientY });
  }

  let resultArea;
  if (results.length > 0) {
    resultArea = (
      <SearchResultList
        results={results}
        expandedFiles={expandedFiles}
        onToggleFile={(path) => search.getState().toggleFileExpand(path)}
        onOpenMatch={(path, line) => void openMatch(path, line)}
        onContextMenu={openMenu}
      />
    );
  } else {
    let message = '';
    if (isSearching) message = '搜索中...';
    else if (!blank && searchStarted) message = '未找到匹配结果';
    resultArea = (
      <div className="search-results search-results-empty" onContextMenu={openMenu}>
        {message}
      </div>
    );
  }

  return (
    <section className="search-panel" aria-label="在文件中查找" style={{ height }}>
      <PanelResizeHandle height={height} onResize={setHeight} />
      <div className="search-row">
        <input
          ref={queryField}
          className="search-query"
          placeholder="搜索"
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={onFieldKey}
        />
        <input
          className="search-folder"
          placeholder="搜索目录（留空=当前目录）"
          title="输入要搜索的目录路径"
          value={folder}
          onChange={(event) => setFolder(event.target.value)}
          onKeyDown={onFieldKey}
        />
        <select
          className="search-file-type"
          title="筛选文件类型"
          value={fileType}
          onChange={(event) => setFileType(Number(event.target.value))}
        >
          {SEARCH_FILE_TYPES.map((type, index) => (
            <option key={type.label} value={index}>
              {type.label}
            </option>
          ))}
        </select>
        <label className="search-option" title="区分大小写">
          <input type="checkbox" checked={caseSensitive} onChange={(event) => setCaseSensitive(event.target.checked)} />
          Aa
        </label>
        <label className="search-option" title="全字匹配">
          <input type="checkbox" checked={wholeWord} onChange={(event) => setWholeWord(event.target.checked)} />
          Ab
        </label>
        {isSearching ? (
          <button type="button" className="search-button search-stop" title="停止搜索" onClick={() => void search.getState().cancelSearch()}>
            ⏹ 停止
          </button>
        ) : (
          <button type="button" className="search-button" disabled={blank} onClick={startSearch}>
            搜索
          </button>
        )}
        {mode === 'replace' && (
          <button type="button" className="search-button search-replace-all" title="⚠ 将直接修改磁盘上的文件" disabled={!canReplace} onClick={replaceAll}>
            替换全部
          </button>
        )}
        <button type="button" className="search-close" title="关闭 (Esc)" onClick={close}>
          ✕
        </button>
      </div>
      {mode === 'replace' && (
        <div className="search-row">
          <span className="search-label">替换为:</span>
          <input
            className="search-replacement"
            placeholder="替换文本"
            value={replacement}
            onChange={(event) => setReplacement(event.target.value)}
            onKeyDown={onFieldKey}
          />
        </div>
      )}
      {isSearching && <SearchProgressView progress={progress} />}
      {results.length > 0 && (
        <div className="search-summary">
          <span>
            共 {totalMatches} 个匹配，{totalFiles} 个文件
          </span>
          <button type="button" title="全部展开" onClick={() => search.getState().expandAll()}>
            ⊞ 展开
          </button>
          <button type="button" title="全部折叠" onClick={() => search.getState().collapseAll()}>
            ⊟ 折叠
          </button>
        </div>
      )}
      {resultArea}
      {menu && (
        <div ref={menuRef} className="context-menu" role="menu" style={{ left: menu.x, top: menu.y }}>
          <button type="button" role="menuitem" disabled={results.length === 0} onClick={() => void copyAllResults()}>
            📋 拷贝全部结果
          </button>
        </div>
      )}
    </section>
  );
}
