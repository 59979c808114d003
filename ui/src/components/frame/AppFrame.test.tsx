import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { TYPING_PAUSE_MS } from '../../actions/editing/typingBuffer';
import { useEditorStore } from '../../stores/editorStore';
import { useSettingsStore } from '../../stores/settingsStore';
import { buttonByText, click, inAct, mouseDown, pressKey, renderWithServices, settle, sourceText, sourceView, typeIntoSource } from '../testHarness';
import { AppFrame } from './AppFrame';

let consoleError: MockInstance<typeof console.error>;
let frame: ReturnType<typeof renderWithServices>;

beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  frame = renderWithServices(<AppFrame />, { '/docs/notes.md': '# Notes\n\nhello 世界' }, () =>
    useEditorStore.getState().setViewMode('source'),
  );
});
afterEach(() => {
  frame.unmount();
  consoleError.mockRestore();
});

const title = () => frame.text('[data-testid="titlebar-title"]');
const tabs = () => [...document.querySelectorAll('[role="tab"]')].map((tab) => tab.textContent);

describe('the frame', () => {
  it('welcomes without a document, then shows a new one in a tab and the title bar', () => {
    expect(title()).toBe('Inkpress');
    expect(frame.text('.welcome')).toBe('欢迎使用 Inkpress按 Ctrl+N 创建新文件，或 Ctrl+O 打开现有文件');
    expect(frame.query('.tabbar')).toBeNull();

    pressKey({ key: 'n', ctrlKey: true });
    expect(title()).toBe('Untitled.md');
    expect(tabs()).toEqual(['Untitled.md×']);
    expect(frame.query('.welcome')).toBeNull();
  });

  it('marks typed text as unsaved in the tab, the title and the status bar, and counts it, once typing rests', () => {
    vi.useFakeTimers();
    click(buttonByText('新建', frame.query('.titlebar')!));
    typeIntoSource('Hello, 你好 123\nsecond');
    // The caret follows every key; the document and the counts follow a pause in typing.
    expect(frame.text('[data-testid="status-caret"]')).toBe('行 2, 列 7');
    expect(title()).toBe('Untitled.md');
    inAct(() => vi.advanceTimersByTime(TYPING_PAUSE_MS));
    vi.useRealTimers();

    expect(title()).toBe('Untitled.md*');
    expect(tabs()).toEqual(['Untitled.md*×']);
    expect(frame.text('.status-unsaved')).toBe('● 未保存');
    expect(frame.text('[data-testid="status-words"]')).toBe('字数: 4');
    expect(frame.text('[data-testid="status-lines"]')).toBe('行数: 2');
    expect(frame.text('[data-testid="status-characters"]')).toBe('字符: 20');
    expect(frame.text('[data-testid="status-caret"]')).toBe('行 2, 列 7');
  });

  it('opens the file named on the command line after start, only once', async () => {
    await frame.emit('open-file-from-args', '/docs/notes.md');
    await settle();
    await frame.emit('open-file-from-args', '/docs/notes.md');
    await settle();
    expect(tabs()).toEqual(['notes.md×']);
    expect(sourceText()).toBe('# Notes\n\nhello 世界');
    expect(frame.text('.status-saved')).toBe('✓ 已保存');

    await frame.emit('open-file-from-args', '/docs/missing.md');
    await settle();
    expect(tabs()).toEqual(['notes.md×']);
    expect(consoleError).toHaveBeenCalledWith('Failed to open file:', expect.any(Error));
  });

  it.each([
    { autoSave: true, onDisk: 'edited in a background tab' },
    { autoSave: false, onDisk: '# Notes\n\nhello 世界' },
  ])('lets the window close once saved, with auto-save $autoSave', async ({ autoSave, onDisk }) => {
    inAct(() => useSettingsStore.getState().setAutoSave(autoSave));
    await frame.emit('open-file-from-args', '/docs/notes.md');
    await settle();
    const notes = useEditorStore.getState().files[0];
    inAct(() => useEditorStore.getState().updateFileContent(notes.id, 'edited in a background tab'));
    pressKey({ key: 'n', ctrlKey: true });
    typeIntoSource('a draft without a file');

    await frame.emit('close-requested', null);
    await vi.waitFor(() => expect(frame.timesClosed()).toBe(1));
    expect(frame.fake.textOf('/docs/notes.md')).toBe(onDisk);
    expect(frame.fake.asked).toEqual([]);
  });

  it('stops listening to the command line when it goes away', async () => {
    expect(frame.listeners.has('open-file-from-args')).toBe(true);
    frame.unmount();
    expect(frame.listeners.has('open-file-from-args')).toBe(false);
    frame = renderWithServices(<AppFrame />);
  });

  it('keeps only the title bar and the editor in focus mode, and brings back what was shown', () => {
    pressKey({ key: 'n', ctrlKey: true });
    pressKey({ key: '\\', ctrlKey: true });
    expect(frame.query('.sidebar')).toBeNull();
    const shown = () => ['.titlebar', '.toolbar', '.sidebar', '.tabbar', '.source-view', '.statusbar'].filter((part) => frame.query(part));

    pressKey({ key: 'F8' });
    expect(shown()).toEqual(['.titlebar', '.tabbar', '.source-view']);
    pressKey({ key: 'F8' });
    expect(shown()).toEqual(['.titlebar', '.toolbar', '.tabbar', '.source-view', '.statusbar']);
  });

  it('zooms with the tool bar within 50 and 200 per cent', () => {
    const zoom = () => frame.text('[data-testid="toolbar-zoom"]');
    inAct(() => useEditorStore.getState().setZoom(190));
    click(buttonByText('+'));
    click(buttonByText('+'));
    expect(zoom()).toBe('200%');
    click(buttonByText('重置'));
    expect(zoom()).toBe('100%');
    for (let step = 0; step < 6; step += 1) click(buttonByText('-'));
    expect(zoom()).toBe('50%');
    expect(frame.text('.statusbar')).toContain('50%');
  });

  it('still handles keys while a text field has the focus', () => {
    pressKey({ key: 'n', ctrlKey: true });
    const field = sourceView().contentDOM;
    const event = pressKey({ key: 'n', ctrlKey: true }, field);
    expect(event.defaultPrevented).toBe(true);
    expect(tabs()).toHaveLength(2);
  });

  it('opens the usage guide and the About view from the help menu, each until closed', () => {
    click(buttonByText('❓帮助 ▼'));
    mouseDown([...document.querySelectorAll('[role="menuitem"]')].find((item) => item.textContent === '使用说明')!);
    expect(frame.query('[role="menu"]')).toBeNull();
    expect(frame.text('.help-header')).toBe('使用说明✕');
    expect(frame.query('.help-body h1')?.textContent).toBe('# Inkpress 使用说明');
    pressKey({ key: 'Escape' });
    expect(frame.query('.help-view')).not.toBeNull();
    click(frame.query('.help-view .full-view-close')!);
    expect(frame.query('.help-view')).toBeNull();

    click(buttonByText('❓帮助 ▼'));
    mouseDown([...document.querySelectorAll('[role="menuitem"]')].find((item) => item.textContent === '关于 Inkpress')!);
    expect(frame.text('.about-version')).toBe('版本 1.0.0');
  });
});
