import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { useEditorStore } from '../../stores/editorStore';
import { useFileStore } from '../../stores/fileStore';
import { dir, file } from '../../testing/fakeFolders';
import { buttonByText, click, inAct, renderWithServices, settle } from '../testHarness';
import { Sidebar } from './Sidebar';

let consoleError: MockInstance<typeof console.error>;
let consoleWarn: MockInstance<typeof console.warn>;
let view: ReturnType<typeof renderWithServices>;

beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  consoleWarn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  view.unmount();
  consoleError.mockRestore();
  consoleWarn.mockRestore();
});

const FILES = {
  '/w/readme.md': '# Readme',
  '/w/Dockerfile': 'FROM debian',
  '/w/.gitignore': 'build/',
  '/w/docs/guide.md': '# Guide',
};

function renderSidebar(workingFolder: string | null = '/w') {
  view = renderWithServices(<Sidebar />, FILES, () => useFileStore.setState({ currentDirectory: workingFolder }));
  view.folders.setFolder('/w', [file('readme.md'), file('Makefile'), dir('docs'), file('Dockerfile'), file('photo.png'), file('.gitignore'), dir('a.md')]);
  view.folders.setFolder('/w/docs', [file('guide.md'), dir('img')]);
  view.folders.setFolder('/w/a.md', [file('inner.txt')]);
  view.folders.setFolder('/w/docs/img', []);
  return view;
}

const tabLabels = () => [...document.querySelectorAll('.sidebar-tab')].map((tab) => tab.textContent);
const chosenTab = () => document.querySelector('.sidebar-tab-chosen')?.textContent;
const rows = () =>
  [...document.querySelectorAll<HTMLElement>('.tree-row')].map(
    (row) => `${row.style.paddingLeft} ${row.querySelector('.tree-mark')!.textContent} ${row.querySelector('.sidebar-row-name')!.textContent}`,
  );
const row = (name: string) =>
  [...document.querySelectorAll('.tree-row')].find((candidate) => candidate.querySelector('.sidebar-row-name')!.textContent === name)!;
const openNames = () => useEditorStore.getState().files.map((document) => document.name);

async function showExplorer() {
  click(buttonByText('📁文件'));
  await settle();
}

describe('the side bar', () => {
  it('has three tabs and starts on the outline each time it is shown', () => {
    renderSidebar();
    expect(tabLabels()).toEqual(['📋大纲', '📁文件', '🕐最近']);
    expect(chosenTab()).toBe('📋大纲');
    click(buttonByText('🕐最近'));
    expect(chosenTab()).toBe('🕐最近');
    view.unmount();
    renderSidebar();
    expect(chosenTab()).toBe('📋大纲');
  });
});

describe('the outline', () => {
  it('shows the headings indented by level and asks for each click as a new scroll request', () => {
    renderSidebar();
    inAct(() =>
      useEditorStore.getState().setOutline([
        { level: 1, text: 'Title', line: 1 },
        { level: 3, text: 'Deep', line: 7 },
      ]),
    );
    expect(view.text('.sidebar-heading')).toBe('文档大纲');
    const items = [...document.querySelectorAll<HTMLElement>('.outline-item')];
    expect(items.map((item) => [item.textContent, item.style.paddingLeft])).toEqual([
      ['Title', '8px'],
      ['Deep', '32px'],
    ]);

    click(items[1]);
    expect(useEditorStore.getState().scrollToLine).toEqual({ line: 7, seq: 1 });
    click(items[1]);
    expect(useEditorStore.getState().scrollToLine).toEqual({ line: 7, seq: 2 });
  });

  it('says so when the document has no headings', () => {
    renderSidebar();
    expect(view.text('.sidebar-empty')).toBe('文档没有标题使用 # 创建标题');
  });
});

describe('the file explorer', () => {
  it('lists folders first, then files, each in name order, with their icons', async () => {
    renderSidebar();
    await showExplorer();
    expect(view.text('.explorer-folder')).toBe('📂 w');
    expect(rows()).toEqual([
      '8px ▶ a.md',
      '8px ▶ docs',
      '8px 📄 .gitignore',
      '8px 🐳 Dockerfile',
      '8px 📄 Makefile',
      '8px 📄 photo.png',
      '8px 📝 readme.md',
    ]);
  });

  it('reads a folder when expanded, one level deeper, and a folder named a.md toggles like any folder', async () => {
    renderSidebar();
    await showExplorer();
    click(row('docs'));
    await settle();
    click(row('a.md'));
    await settle();
    expect(rows().slice(0, 6)).toEqual(['8px ▼ a.md', '24px 📄 inner.txt', '8px ▼ docs', '24px ▶ img', '24px 📝 guide.md', '8px 📄 .gitignore']);
    click(row('a.md'));
    expect(rows()[1]).toBe('8px ▼ docs');
  });

  it('opens openable files and only warns about the others', async () => {
    renderSidebar();
    await showExplorer();
    for (const name of ['Dockerfile', '.gitignore', 'Makefile', 'photo.png']) {
      click(row(name));
      await settle();
    }
    expect(openNames()).toEqual(['Dockerfile', '.gitignore']);
    expect(consoleWarn.mock.calls).toEqual([
      ['Unsupported file type:', 'Makefile'],
      ['Unsupported file type:', 'photo.png'],
    ]);
    click(row('readme.md'));
    await settle();
    expect(useEditorStore.getState().files.at(-1)).toMatchObject({ path: '/w/readme.md', content: '# Readme' });
  });

  it('reads a folder again each time it is expanded again, keeping open subfolders open', async () => {
    renderSidebar();
    await showExplorer();
    click(row('docs'));
    await settle();
    click(row('img'));
    await settle();
    view.folders.setFolder('/w/docs', [file('guide.md'), dir('img'), file('new.md')]);
    click(row('docs'));
    click(row('docs'));
    await settle();
    expect(rows().slice(1, 5)).toEqual(['8px ▼ docs', '24px ▼ img', '24px 📝 guide.md', '24px 📝 new.md']);
    expect(view.folders.reads.filter((path) => path === '/w/docs')).toHaveLength(2);
  });

  it('refreshes the root and every expanded folder from the header', async () => {
    renderSidebar();
    await showExplorer();
    click(row('docs'));
    await settle();
    view.folders.setFolder('/w', [dir('docs'), file('fresh.md')]);
    view.folders.setFolder('/w/docs', [file('later.md')]);
    click(document.querySelector('.explorer-refresh')!);
    await settle();
    expect(rows()).toEqual(['8px ▼ docs', '24px 📝 later.md', '8px 📝 fresh.md']);
  });

  it('chooses the working folder in the dialog, and choosing it again only closes the folders', async () => {
    renderSidebar(null);
    await showExplorer();
    expect(view.text('.sidebar-empty')).toBe('📂未选择工作目录点击"打开目录"选择文件夹');
    expect(view.query('.explorer-folder')).toBeNull();

    view.folders.answerDialogs('/w', '/w', null);
    click(buttonByText('打开目录'));
    await settle();
    expect(view.folders.dialogs[0]).toMatchObject({ title: '选择工作目录' });
    expect(useFileStore.getState().currentDirectory).toBe('/w');
    click(row('docs'));
    await settle();
    const reads = view.folders.reads.length;

    click(buttonByText('打开目录'));
    await settle();
    expect(rows()[1]).toBe('8px ▶ docs');
    expect(view.folders.reads).toHaveLength(reads);

    click(buttonByText('打开目录'));
    await settle();
    expect(useFileStore.getState().currentDirectory).toBe('/w');
  });

  it('shows "加载中..." while the root is read', async () => {
    renderSidebar();
    click(buttonByText('📁文件'));
    expect(view.text('.sidebar-empty')).toBe('⏳加载中...');
    await settle();
    expect(rows()).toHaveLength(7);
  });

  it.each([
    { name: 'an empty folder', entries: [] as ReturnType<typeof file>[], log: false },
    { name: 'a folder that cannot be read', entries: null, log: true },
  ])('shows $name as no working folder', async ({ entries, log }) => {
    renderSidebar('/empty');
    if (entries) view.folders.setFolder('/empty', entries);
    await showExplorer();
    expect(view.text('.sidebar-empty')).toBe('📂未选择工作目录点击"打开目录"选择文件夹');
    expect(view.text('.explorer-folder')).toBe('📂 empty');
    expect(consoleError.mock.calls.some(([message]) => message === 'Failed to load directory:')).toBe(log);
  });

  it('logs a folder dialog that fails', async () => {
    renderSidebar();
    await showExplorer();
    view.folders.answerDialogs(new Error('no display'));
    click(buttonByText('打开目录'));
    await settle();
    expect(consoleError).toHaveBeenCalledWith('Failed to select directory:', expect.any(Error));
  });
});

describe('the recent list', () => {
  function withRecent() {
    renderSidebar();
    inAct(() => {
      useFileStore.getState().addRecentFile('/w/docs/guide.md', 'guide.md');
      useFileStore.getState().addRecentFile('/w/a.md', 'a.md');
    });
    click(buttonByText('🕐最近'));
  }
  const entries = () => [...document.querySelectorAll('.recent-item .sidebar-row-name')].map((entry) => entry.textContent);

  it('lists the most recent first and opens an entry when clicked', async () => {
    withRecent();
    expect(view.text('.sidebar-heading')).toBe('最近打开');
    expect(entries()).toEqual(['a.md', 'guide.md']);
    click(document.querySelectorAll('.recent-item')[1]);
    await settle();
    expect(openNames()).toEqual(['guide.md']);
    expect(entries()).toEqual(['guide.md', 'a.md']);
  });

  it('removes one entry without opening it, and clears the list', () => {
    withRecent();
    const remove = document.querySelectorAll<HTMLElement>('.recent-remove')[0];
    expect(remove.title).toBe('删除此记录');
    click(remove);
    expect(entries()).toEqual(['guide.md']);
    expect(openNames()).toEqual([]);
    click(buttonByText('清空列表'));
    expect(view.text('.sidebar-empty')).toBe('没有最近打开的文件');
  });
});
