import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useEditorStore } from '../../stores/editorStore';
import { AppFrame } from '../frame/AppFrame';
import { TYPING_PAUSE_MS } from '../../actions/editing/typingBuffer';
import { buttonByText, click, inAct, menuItem, mouseDown, pressKey, renderWithServices, selectInSource, settle, sourceText, sourceView, typeIntoSource } from '../testHarness';
import { menuPosition } from './menuPosition';

let frame: ReturnType<typeof renderWithServices>;
beforeEach(() => {
  frame = renderWithServices(<AppFrame />, {}, () => useEditorStore.getState().setViewMode('source'));
});
afterEach(() => frame.unmount());

const openMenus = () => [...document.querySelectorAll('#portal-root > [role="menu"]')].map((menu) => menu.getAttribute('aria-label'));
const entries = () =>
  [...document.querySelectorAll('#portal-root [role="menuitem"], #portal-root .menu-heading, #portal-root [role="separator"]')].map(
    (entry) => (entry.getAttribute('role') === 'separator' ? '—' : entry.textContent),
  );
const disabledEntries = () =>
  [...document.querySelectorAll('#portal-root [role="menuitem"][aria-disabled="true"]')].map((entry) => entry.textContent);

describe('tool bar menus', () => {
  it('open one at a time, and close on a press outside or Escape', () => {
    inAct(() => frame.services.documents.newFile());
    click(buttonByText('编辑 ▼'));
    expect(openMenus()).toEqual(['编辑']);

    mouseDown(buttonByText('段落 ▼'));
    click(buttonByText('段落 ▼'));
    expect(openMenus()).toEqual(['段落']);

    mouseDown(frame.query('.statusbar')!);
    expect(openMenus()).toEqual([]);

    click(buttonByText('❓帮助 ▼'));
    pressKey({ key: 'Escape' });
    expect(openMenus()).toEqual([]);
  });

  it('closes when its own button is pressed again', () => {
    const help = buttonByText('❓帮助 ▼');
    click(help);
    mouseDown(help);
    click(help);
    expect(openMenus()).toEqual([]);
  });

  it('lists the paragraph menu with its chords, and opens the table entry to the right', () => {
    inAct(() => frame.services.documents.newFile());
    click(buttonByText('段落 ▼'));
    expect(entries()).toEqual([
      '标题', '一级标题Ctrl+1', '二级标题Ctrl+2', '三级标题Ctrl+3', '四级标题Ctrl+4', '五级标题Ctrl+5', '六级标题Ctrl+6', '—',
      '段落Ctrl+0', '提升标题级别Ctrl+Alt+=', '降低标题级别Ctrl+Alt+-', '—',
      '表格›', '代码块Ctrl+Shift+K', '公式块Ctrl+Shift+M', '—',
      '引用Ctrl+Shift+Q', '—',
      '有序列表Ctrl+Shift+[', '无序列表Ctrl+Shift+]', '任务列表Ctrl+Shift+X', '切换任务状态', '列表缩进', '—',
      '在上方插入段落', '在下方插入段落',
    ]);
    mouseDown(menuItem('表格'));
    expect(entries()).toContain('插入表格');
    expect(openMenus()).toEqual(['段落']);
  });

  it('dims all edit entries but the folder search ones without a document', () => {
    click(buttonByText('编辑 ▼'));
    expect(entries()).toEqual([
      '撤销/重做', '撤销Ctrl+Z', '重做Ctrl+Y', '—',
      '剪贴板', '剪切Ctrl+X', '复制Ctrl+C', '粘贴Ctrl+V', '全选Ctrl+A', '—',
      '查找替换', '查找Ctrl+F', '替换Ctrl+H', '在文件中查找', '在文件中替换',
    ]);
    expect(disabledEntries()).toEqual(['撤销Ctrl+Z', '重做Ctrl+Y', '剪切Ctrl+X', '复制Ctrl+C', '粘贴Ctrl+V', '全选Ctrl+A', '查找Ctrl+F', '替换Ctrl+H']);
    mouseDown(menuItem('撤销'));
    expect(openMenus()).toEqual(['编辑']);
  });

  it('acts on mouse press, keeping the focus and selection in the editor', () => {
    vi.useFakeTimers();
    inAct(() => frame.services.documents.newFile());
    typeIntoSource('one');
    inAct(() => vi.advanceTimersByTime(TYPING_PAUSE_MS));
    typeIntoSource(' two', { replaceSelection: true });
    selectInSource(0, 3);
    click(buttonByText('编辑 ▼'));

    // Undo takes the pending " two" first, as one step, and undoes it.
    const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0 });
    inAct(() => menuItem('撤销').dispatchEvent(press));
    vi.useRealTimers();
    expect(press.defaultPrevented).toBe(true);
    expect(sourceText()).toBe('one');
    expect(document.activeElement).toBe(sourceView().contentDOM);
    expect(openMenus()).toEqual([]);
  });
});

describe('the tab bar', () => {
  function threeTabs() {
    inAct(() => {
      const [a, b] = ['a.md', 'b.md', 'c.md'].map((name) => frame.services.documents.newFile(name));
      useEditorStore.getState().updateFileContent(b.id, 'changed');
      useEditorStore.getState().setActiveFile(a.id);
    });
  }
  const tabs = () => [...document.querySelectorAll('[role="tab"]')].map((tab) => tab.querySelector('.tab-name')!.textContent);
  const activeTab = () => document.querySelector('[role="tab"][aria-selected="true"] .tab-name')?.textContent ?? null;

  it('activates a tab by click, and closes another by "×" without activating it', () => {
    threeTabs();
    click(document.querySelectorAll('[role="tab"]')[2]);
    expect(activeTab()).toBe('c.md');
    click(document.querySelectorAll('.tab-close')[0]);
    expect([tabs(), activeTab()]).toEqual([['b.md', 'c.md'], 'c.md']);
  });

  it('closes the active tab of three: the last tab takes over', () => {
    threeTabs();
    click(document.querySelectorAll('.tab-close')[0]);
    expect([tabs(), activeTab()]).toEqual([['b.md', 'c.md'], 'c.md']);
  });

  it('offers the tab menu, noting unsaved changes, and closes the unmodified tabs', () => {
    threeTabs();
    click(buttonByText('⋮'));
    expect(entries()).toEqual(['关闭所有标签 (有改动)', '—', '关闭其他标签', '关闭未改动的标签', '—', '重新打开关闭的标签Ctrl+Shift+T']);
    expect(disabledEntries()).toEqual(['重新打开关闭的标签Ctrl+Shift+T']);
    mouseDown(menuItem('关闭未改动的标签'));
    expect([tabs(), activeTab(), openMenus()]).toEqual([['b.md'], 'b.md', []]);

    click(buttonByText('⋮'));
    mouseDown(menuItem('关闭所有标签'));
    expect(frame.query('.welcome')).not.toBeNull();
    expect(frame.text('[data-testid="titlebar-title"]')).toBe('Inkpress');
  });

  it('reopens the last closed tab from the tab menu, with its unsaved text', async () => {
    await frame.services.recovery.start();
    threeTabs();
    click(document.querySelectorAll('.tab-close')[1]);
    expect(tabs()).toEqual(['a.md', 'c.md']);
    click(buttonByText('⋮'));
    expect(disabledEntries()).toEqual([]);
    mouseDown(menuItem('重新打开关闭的标签'));
    await settle();
    expect([tabs(), activeTab()]).toEqual([['a.md', 'c.md', 'b.md'], 'b.md']);
    expect(useEditorStore.getState().files.find((file) => file.name === 'b.md')).toMatchObject({ content: 'changed', isModified: true });
  });

  it('closes the other tabs, and makes a new one with "+"', () => {
    threeTabs();
    click(buttonByText('⋮'));
    expect(entries()[0]).toBe('关闭所有标签 (有改动)');
    mouseDown(menuItem('关闭其他标签'));
    click(buttonByText('+', frame.query('.tabbar')!));
    expect([tabs(), activeTab()]).toEqual([['a.md', 'Untitled.md'], 'Untitled.md']);
    click(buttonByText('⋮'));
    expect(entries()[0]).toBe('关闭所有标签');
  });
});

describe('menuPosition', () => {
  it.each([
    { left: 100, width: undefined, window: 1200, placed: 100, why: 'a wide menu stays under its button' },
    { left: 1100, width: undefined, window: 1200, placed: 1100, why: 'only narrow menus are moved' },
    { left: 1000, width: 160, window: 1200, placed: 1000, why: 'a narrow menu that fits stays' },
    { left: 1100, width: 160, window: 1200, placed: 1032, why: 'one that would cross the edge ends 8 pixels before it' },
    { left: 1040, width: 160, window: 1200, placed: 1040, why: 'one that ends exactly at the edge stays' },
  ])('$why', ({ left, width, window, placed }) => {
    expect(menuPosition({ left, bottom: 72 }, window, width)).toEqual({ top: 72, left: placed });
  });
});

it('shows chords with Mac symbols on a Mac', () => {
  frame.unmount();
  const platform = vi.spyOn(navigator, 'platform', 'get').mockReturnValue('MacIntel');
  frame = renderWithServices(<AppFrame />);
  click(buttonByText('编辑 ▼'));
  expect(entries()).toContain('撤销⌘Z');
  expect(buttonByText('📄新建').title).toBe('新建 (⌘N)');
  platform.mockRestore();
});
