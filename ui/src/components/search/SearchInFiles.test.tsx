import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { ALL_TEXT_EXTENSIONS } from '../../services/search/fileTypes';
import type { FileSearchResult, SearchProgress } from '../../services/search/searchTypes';
import { useEditorStore } from '../../stores/editorStore';
import { useFileStore } from '../../stores/fileStore';
import { useToastStore } from '../../stores/toastStore';
import { resultFor } from '../../testing/fakeSearchCommands';
import { EditorArea } from '../editor/EditorArea';
import { AppFrame } from '../frame/AppFrame';
import {
  buttonByText,
  click,
  inAct,
  menuItem,
  mouseDown,
  pressKey,
  renderWithServices,
  settle,
  sourceText,
  typeInto,
  typeIntoSource,
} from '../testHarness';
import { SearchInFiles } from './SearchInFiles';

let consoleError: MockInstance<typeof console.error>;
let view: ReturnType<typeof renderWithServices>;

beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  view.unmount();
  consoleError.mockRestore();
});

const FILES = { '/w/a.md': 'line 1\nline 2\n中文abc', '/w/b.md': 'x' };

/** The panel, with "/w" the explorer's working folder unless `workingFolder` says otherwise. */
function renderPanel(mode: 'search' | 'replace' = 'search', workingFolder: string | null = '/w') {
  view = renderWithServices(<SearchInFiles />, FILES, () => useFileStore.getState().setCurrentDirectory(workingFolder));
  inAct(() => view.services.search.getState().openPanel(mode));
  return view;
}

const field = (selector: string) => view.query<HTMLInputElement>(selector)!;
const store = () => view.services.search.getState();
const lastCall = () => view.search.last();

async function searchFor(query: string, results: FileSearchResult[]) {
  typeInto(field('.search-query'), query);
  pressKey({ key: 'Enter' }, field('.search-query'));
  await act(async () => view.search.answer(results));
  await settle();
}

async function showProgress(progress: Partial<SearchProgress>) {
  await view.emit('search:progress', {
    phase: 'searching',
    current_file: '',
    current_file_path: '',
    files_scanned: 0,
    total_files: 0,
    running_matches: 0,
    running_files: 0,
    ...progress,
  });
  inAct(() => view.frames.runFrame());
}

const rowTexts = () => [...document.querySelectorAll('.result-row')].map((row) => row.textContent);

describe('starting a search', () => {
  it('searches the working folder with the trimmed query, the options and the chosen type, on Enter or the button', () => {
    renderPanel();
    expect(buttonByText('搜索').disabled).toBe(true);
    pressKey({ key: 'Enter' }, field('.search-query'));
    typeInto(field('.search-query'), '   ');
    pressKey({ key: 'Enter' }, field('.search-query'));
    expect(view.search.calls).toEqual([]);

    typeInto(field('.search-query'), '  needle ');
    pressKey({ key: 'Enter', shiftKey: true }, field('.search-query'));
    expect(view.search.calls).toEqual([]);
    pressKey({ key: 'Enter' }, field('.search-query'));
    expect(lastCall()).toMatchObject({
      command: 'search_in_files',
      directory: '/w',
      options: { query: 'needle', case_sensitive: false, whole_word: false, extensions: [...ALL_TEXT_EXTENSIONS] },
    });
  });

  it.each([
    ['the folder typed, trimmed, before the working folder', ' /w/notes ', '/w', [], '/w/notes', '/w'],
    ['the working folder when none is typed', '  ', '/w', [], '/w', '/w'],
    ['a folder chosen when there is no working folder, which becomes it', '', null, ['/chosen'], '/chosen', '/chosen'],
    ['nothing when the choice is cancelled', '', null, [null], null, null],
    ['nothing when the dialog fails', '', null, [new Error('no display')], null, null],
  ])('searches %s, on Enter in the folder field', async (_, typed, working, answers, searched, workingAfter) => {
    renderPanel('search', working);
    view.folders.answerDialogs(...answers);
    typeInto(field('.search-query'), 'needle');
    typeInto(field('.search-folder'), typed);
    pressKey({ key: 'Enter' }, field('.search-folder'));
    await settle();
    expect(view.folders.dialogs).toEqual(answers.length > 0 ? [{ title: '选择工作目录' }] : []);
    expect(view.search.calls.map((call) => call.directory)).toEqual(searched === null ? [] : [searched]);
    expect(useFileStore.getState().currentDirectory).toBe(workingAfter);
  });

  it('sends the folder text trimmed, both check boxes and the extensions of the chosen type', async () => {
    renderPanel();
    typeInto(field('.search-query'), 'x');
    typeInto(field('.search-folder'), ' /w/notes ');
    const chooser = field('.search-file-type') as unknown as HTMLSelectElement;
    expect([...chooser.options].map((option) => option.textContent)).toEqual([
      '所有文本文件',
      'Markdown (.md/.txt)',
      'JavaScript/TypeScript',
      '前端 (HTML/CSS)',
      '配置/数据文件',
      '后端语言',
      'SQL',
      'Shell 脚本',
      '日志',
    ]);
    inAct(() => {
      chooser.value = '7';
      chooser.dispatchEvent(new Event('change', { bubbles: true }));
    });
    for (const box of document.querySelectorAll<HTMLInputElement>('.search-option input')) click(box);
    click(buttonByText('搜索'));
    expect(lastCall()).toMatchObject({
      directory: '/w/notes',
      options: { query: 'x', case_sensitive: true, whole_word: true, extensions: ['sh', 'bash', 'zsh', 'ps1'] },
    });
  });
});

describe('a running call', () => {
  it('offers the stop button and shows "搜索中..." until the first report', async () => {
    renderPanel();
    typeInto(field('.search-query'), 'x');
    click(buttonByText('搜索'));
    expect(view.text('.search-status')).toBe('搜索中...');
    expect(view.text('.search-results')).toBe('搜索中...');
    const stop = buttonByText('⏹ 停止');
    expect(stop.title).toBe('停止搜索');
    click(stop);
    await settle();
    expect(view.search.calls.map((call) => call.command)).toEqual(['search_in_files', 'cancel_search']);
  });

  it.each([
    {
      name: 'collecting',
      progress: { phase: 'collecting' },
      texts: { phase: '🔍 正在收集文件列表...', count: '0 / ?', bar: null, file: null, running: null },
    },
    {
      name: 'scanning',
      progress: { phase: 'scanning', current_file: '已收集 3 个符合类型的文件，开始逐文件搜索...', current_file_path: '/w', total_files: 3 },
      texts: { phase: '📋 开始逐文件搜索...', count: '0 / 3', bar: '0%', file: '📄 已收集 3 个符合类型的文件，开始逐文件搜索...', running: null },
    },
    {
      name: 'searching',
      progress: { phase: 'searching', current_file: 'b.md', current_file_path: '/w/b.md', files_scanned: 2, total_files: 3, running_matches: 5, running_files: 1 },
      texts: { phase: '🔎 正在搜索文件内容...', count: '2 / 3', bar: '67%', file: '📄 b.md', running: '已发现 5 处匹配， 1 个文件' },
    },
    {
      name: 'replacing',
      progress: { phase: 'replacing', current_file: 'a.md', current_file_path: '/w/a.md', files_scanned: 1, total_files: 200 },
      texts: { phase: '✏️ 正在替换文件内容...', count: '1 / 200', bar: '1%', file: '📄 a.md', running: null },
    },
    {
      name: 'cancelled',
      progress: { phase: 'cancelled', files_scanned: 1, total_files: 3, running_matches: 2, running_files: 1 },
      texts: { phase: '⚠ 搜索已取消', count: '1 / 3', bar: '33%', file: null, running: '已发现 2 处匹配， 1 个文件' },
    },
    {
      name: 'an unknown phase',
      progress: { phase: 'done', files_scanned: 3, total_files: 3 },
      texts: { phase: '', count: '3 / 3', bar: '100%', file: null, running: null },
    },
  ])('shows the $name report', async ({ progress, texts }) => {
    renderPanel();
    typeInto(field('.search-query'), 'x');
    click(buttonByText('搜索'));
    await showProgress(progress);
    expect({
      phase: view.text('.search-phase'),
      count: view.text('.search-progress-count'),
      bar: view.query<HTMLElement>('.search-progress-fill')?.style.width ?? null,
      file: view.text('.search-current-file'),
      running: view.text('.search-running'),
    }).toEqual(texts);
    if (progress.current_file_path) expect(view.query<HTMLElement>('.search-current-path')!.title).toBe(progress.current_file_path);
    expect(view.query('.search-phase-cancelled') !== null).toBe(progress.phase === 'cancelled');
  });
});

describe('results', () => {
  const results = () => [resultFor('/w/a.md', 'line 1', 'line 2'), resultFor('/w/b.md', 'x')];

  it('shows the totals and one block per file that toggles, with expand and collapse for all', async () => {
    renderPanel();
    await searchFor('line', results());
    expect(view.text('.search-summary span')).toBe('共 3 个匹配，2 个文件');
    expect(rowTexts()).toEqual([
      '▾📄 a.md(2 处匹配)/w/a.md',
      'L1line 1',
      'L2line 2',
      '▾📄 b.md(1 处匹配)/w/b.md',
      'L1x',
    ]);
    expect(view.query<HTMLElement>('.result-path')!.title).toBe('/w/a.md');

    click(document.querySelector('.result-file')!);
    expect(rowTexts()).toEqual(['▸📄 a.md(2 处匹配)/w/a.md', '▾📄 b.md(1 处匹配)/w/b.md', 'L1x']);
    click(buttonByText('⊟ 折叠'));
    expect(rowTexts()).toHaveLength(2);
    click(buttonByText('⊞ 展开'));
    expect(rowTexts()).toHaveLength(5);
  });

  it('marks exactly the matched characters of a line with Chinese text, and leaves a bad range unmarked', async () => {
    renderPanel();
    await searchFor('abc', [
      {
        file_path: '/w/a.md',
        file_name: 'a.md',
        matches: [
          { line_number: 3, line_text: '中文abc', match_start: 6, match_end: 9 },
          { line_number: 4, line_text: 'abc', match_start: 1, match_end: 9 },
        ],
      },
    ]);
    const lines = document.querySelectorAll('.result-match-row');
    expect(lines[0].querySelector('mark')!.textContent).toBe('abc');
    expect([...lines[0].querySelectorAll('.result-dim')].map((part) => part.textContent)).toEqual(['中文', '']);
    expect(lines[1].querySelector('mark')).toBeNull();
    expect(lines[1].textContent).toBe('L4abc');
  });

  it('says nothing was found only after a search with a query', async () => {
    renderPanel();
    expect(view.text('.search-results')).toBe('');
    await searchFor('absent', []);
    expect(view.text('.search-results')).toBe('未找到匹配结果');
    typeInto(field('.search-query'), ' ');
    expect(view.text('.search-results')).toBe('');
  });

  it('draws only the rows in view of thousands of matches, and the others when scrolled to', async () => {
    renderPanel();
    const lines = Array.from({ length: 5000 }, (_, index) => `match ${index + 1}`);
    await searchFor('match', [resultFor('/w/big.md', ...lines)]);
    const drawn = () => document.querySelectorAll('.result-row').length;
    expect(drawn()).toBeLessThan(60);
    expect(view.query<HTMLElement>('.search-results-sizer')!.style.height).toBe(`${5001 * 24}px`);

    const list = view.query<HTMLElement>('.search-results')!;
    inAct(() => {
      list.scrollTop = 4000 * 24;
      list.dispatchEvent(new Event('scroll'));
    });
    expect(drawn()).toBeLessThan(60);
    expect(rowTexts()).toContain('L4000match 4000');
    expect(rowTexts()).not.toContain('L1match 1');
  });
});

describe('jumping to a match', () => {
  it('opens the file, then asks for the line 250 ms later, a new request at every click', async () => {
    renderPanel();
    await searchFor('line', [resultFor('/w/a.md', 'line 1', 'line 2')]);
    vi.useFakeTimers();
    const second = () => document.querySelectorAll('.result-match-row')[1];

    click(second());
    await settle();
    expect(useEditorStore.getState().files.map((file) => file.path)).toEqual(['/w/a.md']);
    vi.advanceTimersByTime(249);
    expect(useEditorStore.getState().scrollToLine).toBeNull();
    inAct(() => vi.advanceTimersByTime(1));
    expect(useEditorStore.getState().scrollToLine).toEqual({ line: 2, seq: 1 });

    click(second());
    await settle();
    inAct(() => vi.advanceTimersByTime(250));
    expect(useEditorStore.getState().scrollToLine).toEqual({ line: 2, seq: 2 });
    expect(useEditorStore.getState().files).toHaveLength(1);
  });

  it('logs a file that cannot be opened and asks for no line', async () => {
    renderPanel();
    await searchFor('gone', [resultFor('/w/gone.md', 'gone')]);
    vi.useFakeTimers();
    click(document.querySelector('.result-match-row')!);
    await settle();
    inAct(() => vi.advanceTimersByTime(1000));
    expect(useEditorStore.getState().scrollToLine).toBeNull();
    expect(consoleError).toHaveBeenCalledWith('[SearchInFiles] 打开文件失败:', '/w/gone.md');
  });
});

describe('replace mode', () => {
  it('enables "替换全部" only after a search found something, and replaces with the text as typed', async () => {
    renderPanel('replace');
    const replaceAll = () => buttonByText('替换全部');
    expect(replaceAll().title).toBe('⚠ 将直接修改磁盘上的文件');
    typeInto(field('.search-query'), 'line');
    expect(replaceAll().disabled).toBe(true);
    await searchFor('line', []);
    expect(replaceAll().disabled).toBe(true);
    await searchFor('line', [resultFor('/w/a.md', 'line 1')]);
    expect(replaceAll().disabled).toBe(false);

    click(replaceAll());
    expect(lastCall()).toMatchObject({ command: 'replace_in_files', directory: '/w', replaceText: '' });
    expect(replaceAll().disabled).toBe(true);
    await act(async () => view.search.answer([resultFor('/w/b.md', 'x')]));
    expect(rowTexts()[0]).toBe('▾📄 b.md(1 处匹配)/w/b.md');

    typeInto(field('.search-replacement'), ' new ');
    click(replaceAll());
    expect(lastCall()).toMatchObject({ replaceText: ' new ' });
  });

  it('reloads an open unmodified document from disk after replacing and warns about a modified one', async () => {
    renderPanel('replace');
    await view.services.documents.openFileByPath('/w/a.md');
    await view.services.documents.openFileByPath('/w/b.md');
    const b = useEditorStore.getState().files[1];
    inAct(() => useEditorStore.getState().updateFileContent(b.id, 'my edit'));
    await searchFor('line', [resultFor('/w/a.md', 'line 1'), resultFor('/w/b.md', 'x')]);

    click(buttonByText('替换全部'));
    await view.fake.shell.writeFile('/w/a.md', new TextEncoder().encode('LINE 1'));
    await view.fake.shell.writeFile('/w/b.md', new TextEncoder().encode('X'));
    await act(async () => view.search.answer([resultFor('./w/a.md', 'line 1'), resultFor('./w/b.md', 'x')]));
    await settle();

    const [a, edited] = useEditorStore.getState().files;
    expect(a).toMatchObject({ content: 'LINE 1', isModified: false });
    expect(edited).toMatchObject({ content: 'my edit', isModified: true });
    expect(useToastStore.getState().toasts.map((toast) => [toast.type, toast.message])).toEqual([
      ['warning', '以下文档有未保存的修改，其文件已在磁盘上被替换，未重新载入：b.md'],
    ]);
  });

  it('keeps typing still waiting for its pause in a document whose file a replace rewrote', async () => {
    view = renderWithServices(
      <>
        <EditorArea />
        <SearchInFiles />
      </>,
      FILES,
      () => useFileStore.getState().setCurrentDirectory('/w'),
    );
    inAct(() => {
      view.services.search.getState().openPanel('replace');
      useEditorStore.getState().setViewMode('source');
    });
    await view.services.documents.openFileByPath('/w/b.md');
    await searchFor('x', [resultFor('/w/b.md', 'x')]);
    click(buttonByText('替换全部'));
    // Back in the document while the replace runs: the last keys wait for their pause when it ends.
    typeIntoSource('x and more');
    await view.fake.shell.writeFile('/w/b.md', new TextEncoder().encode('X'));
    await act(async () => view.search.answer([resultFor('./w/b.md', 'x')]));
    await settle();

    expect(useEditorStore.getState().files[0]).toMatchObject({ content: 'x and more', isModified: true });
    expect(sourceText()).toBe('x and more');
    expect(useToastStore.getState().toasts.map((toast) => [toast.type, toast.message])).toEqual([
      ['warning', '以下文档有未保存的修改，其文件已在磁盘上被替换，未重新载入：b.md'],
    ]);
  });

  it('adds the replacement row when switched from search mode, keeping the query', () => {
    renderPanel('search');
    typeInto(field('.search-query'), 'kept');
    expect(view.query('.search-replacement')).toBeNull();
    inAct(() => view.services.search.getState().openPanel('replace'));
    expect(field('.search-replacement').placeholder).toBe('替换文本');
    expect(field('.search-query').value).toBe('kept');
  });
});

describe('copying all results', () => {
  async function copyFrom(results: FileSearchResult[]) {
    await searchFor('line', results);
    inAct(() => {
      view.query('.search-results')!.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, clientX: 40, clientY: 50 }));
    });
  }

  it('copies the report from the context menu, through the page when the clipboard refuses', async () => {
    renderPanel();
    typeInto(field('.search-folder'), '/w');
    await copyFrom([resultFor('/w/a.md', '  line 1')]);
    const entry = view.query<HTMLButtonElement>('.context-menu button')!;
    expect(entry.textContent).toBe('📋 拷贝全部结果');
    click(entry);
    await settle();
    expect(view.query('.context-menu')).toBeNull();
    const report = view.clipboard.written[0].split('\n');
    expect(report.slice(0, 3)).toEqual(['搜索关键词: "line"', '搜索目录: /w', '结果数: 1 个文件, 1 处匹配']);
    expect(report.slice(6, 9)).toEqual(['📄 /w/a.md  (1 处匹配)', '─'.repeat(50), '  L1: line 1']);

    view.clipboard.refuse('no clipboard');
    const copied: string[] = [];
    document.execCommand = vi.fn(() => {
      copied.push(document.querySelector<HTMLTextAreaElement>('textarea')!.value);
      return true;
    });
    inAct(() => view.query('.search-results')!.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true })));
    click(view.query('.context-menu button')!);
    await settle();
    expect(copied[0].split('\n')[0]).toBe('搜索关键词: "line"');
    expect(document.querySelector('textarea')).toBeNull();

    document.execCommand = vi.fn(() => false);
    inAct(() => view.query('.search-results')!.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true })));
    click(view.query('.context-menu button')!);
    await settle();
    expect(consoleError).toHaveBeenCalledWith('[SearchInFiles] fallback 拷贝也失败:', expect.any(Error));
  });

  it('offers the entry disabled without results and closes the menu on a press outside', async () => {
    renderPanel();
    await copyFrom([]);
    expect(view.query<HTMLButtonElement>('.context-menu button')!.disabled).toBe(true);
    mouseDown(field('.search-query'));
    expect(view.query('.context-menu')).toBeNull();
  });
});

describe('the panel', () => {
  it('resizes by its top edge between 120 pixels and 80 % of the window, and a double click restores 300', () => {
    renderPanel();
    const panel = () => view.query<HTMLElement>('.search-panel')!;
    const handle = view.query<HTMLElement>('.search-resize-handle')!;
    expect(handle.title).toBe('拖拽调整面板高度（双击恢复默认）');
    expect(panel().style.height).toBe('300px');
    const drag = (to: number) =>
      inAct(() => {
        handle.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, clientY: 500 }));
        window.dispatchEvent(new MouseEvent('mousemove', { clientY: to }));
      });

    drag(400);
    expect(panel().style.height).toBe('400px');
    expect(document.body.style.cursor).toBe('row-resize');
    expect(document.body.style.userSelect).toBe('none');
    inAct(() => window.dispatchEvent(new MouseEvent('mouseup')));
    expect(document.body.style.cursor).toBe('');

    drag(900);
    expect(panel().style.height).toBe('120px');
    drag(-2000);
    expect(panel().style.height).toBe(`${window.innerHeight * 0.8}px`);
    inAct(() => window.dispatchEvent(new MouseEvent('mouseup')));
    inAct(() => handle.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })));
    expect(panel().style.height).toBe('300px');
  });

  it('closes with the button or Escape, clearing the results', async () => {
    renderPanel();
    await searchFor('line', [resultFor('/w/a.md', 'line 1')]);
    pressKey({ key: 'Escape' }, field('.search-query'));
    expect(store()).toMatchObject({ panelVisible: false, results: [], lastOptions: null });
  });
});

describe('in the frame', () => {
  it('opens from the edit menu, focuses the query, and hides in focus mode with its fields reset', async () => {
    view = renderWithServices(<AppFrame />);
    vi.useFakeTimers();
    click(buttonByText('编辑 ▼'));
    mouseDown(menuItem('在文件中替换'));
    expect(view.query('.search-replacement')).not.toBeNull();
    inAct(() => vi.advanceTimersByTime(50));
    expect(document.activeElement).toBe(field('.search-query'));
    typeInto(field('.search-query'), 'typed');

    pressKey({ key: 'F8' });
    expect(view.query('.search-panel')).toBeNull();
    pressKey({ key: 'F8' });
    expect(field('.search-query').value).toBe('');

    click(view.query('.search-close')!);
    expect(view.query('.search-panel')).toBeNull();
  });
});
