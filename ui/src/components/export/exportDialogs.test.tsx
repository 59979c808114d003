import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useEditorStore, type OpenDocument } from '../../stores/editorStore';
import { useFrameStore } from '../../stores/frameStore';
import { useOfficeStore } from '../../stores/officeStore';
import { useToastStore } from '../../stores/toastStore';
import { installFakeOffice, TOOL_MISSING, type FakeOffice, type FakeOfficeOptions } from '../../testing/fakeOffice';
import { AppFrame } from '../frame/AppFrame';
import { buttonByText, click, inAct, menuItem, mouseDown, pressKey, renderWithServices } from '../testHarness';

let frame: ReturnType<typeof renderWithServices>;
let office: FakeOffice;

function start(options: FakeOfficeOptions = {}, available: boolean | null = true) {
  office = installFakeOffice(options);
  frame = renderWithServices(<AppFrame />, {}, () => useOfficeStore.setState({ available }));
}

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  // The formula fonts an export carries are read from the interface's own files.
  vi.stubGlobal('fetch', vi.fn(async () => new Response(new Uint8Array([119, 79, 70, 50]))));
});
afterEach(() => {
  frame.unmount();
  office.remove();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function openDocument(fields: Partial<OpenDocument> = {}): OpenDocument {
  const now = new Date();
  const document: OpenDocument = {
    id: `doc-${Math.random()}`,
    path: '/docs/notes.md',
    name: 'notes.md',
    content: '# Notes\n\ntext',
    isModified: false,
    isSaved: true,
    createdAt: now,
    updatedAt: now,
    cursorPosition: { line: 1, column: 1 },
    scrollPosition: 0,
    ...fields,
  };
  inAct(() => useEditorStore.getState().addFile(document));
  return document;
}

/** Lets replies, timers and renders run until `check` passes. */
async function eventually(check: () => void) {
  for (let round = 0; ; round += 1) {
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 5));
    });
    try {
      check();
      return;
    } catch (error) {
      if (round > 200) throw error;
    }
  }
}

const dialogTitle = () => document.querySelector('[role="dialog"]')?.getAttribute('aria-label') ?? null;
const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]')!;
const selectedChoices = () => [...dialog().querySelectorAll('[aria-checked="true"]')].map((choice) => choice.textContent);
const menuEntries = () =>
  [...document.querySelectorAll('#portal-root [role="menuitem"], #portal-root .menu-heading, #portal-root .menu-note')].map(
    (entry) => `${entry.textContent}${entry.getAttribute('aria-disabled') === 'true' ? ' (disabled)' : ''}`,
  );
const toasts = () => useToastStore.getState().toasts.map(({ message, type }) => `${type}: ${message}`);
const toastButtons = () => [...document.querySelectorAll('.toast button')].map((button) => button.getAttribute('aria-label') ?? button.textContent);
const toastButton = (label: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('.toast button')].find((button) => button.textContent === label)!;
const inputs = () => [...dialog().querySelectorAll('input[type="text"]')].map((input) => (input as HTMLInputElement).value);
const typeIn = (input: HTMLInputElement, text: string) => {
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setValue.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
};

describe('the export menu', () => {
  it.each([
    [null, '（检测中...）', false],
    [false, '（不可用）', true],
  ] as const)('while the Office tool is %s, offers its entries disabled', (available, note, explained) => {
    start({}, available);
    click(buttonByText('导出 ▼'));
    const entries = menuEntries();
    expect(entries).toEqual([
      '标准格式',
      '📄 导出 PDFCtrl+Shift+P',
      '🌐 导出 HTMLCtrl+Shift+H',
      '📝 导出纯文本',
      `Office 格式${note}`,
      '📘 导出 Word 文档 (.docx) (disabled)',
      '📗 导出 Excel 表格 (.xlsx) (disabled)',
      '📙 导出 PPT 演示文稿 (.pptx) (disabled)',
      ...(explained ? ['将 OfficeCLI 二进制放入 native/binaries/ 后可用'] : []),
    ]);
    mouseDown(menuItem('📘 导出 Word 文档 (.docx)'));
    expect(dialogTitle()).toBeNull();
  });

  it('opens each dialog, the export dialog with the format of the entry each time', () => {
    start();
    openDocument();
    const choose = (entry: string) => {
      click(buttonByText('导出 ▼'));
      mouseDown(menuItem(entry));
    };
    choose('📄 导出 PDF');
    expect([dialogTitle(), selectedChoices()]).toEqual(['导出文档', ['PDF']]);
    click(buttonByText('取消'));
    choose('🌐 导出 HTML');
    expect([dialogTitle(), selectedChoices()]).toEqual(['导出文档', ['HTML']]);
    pressKey({ key: 'Escape' });
    choose('📝 导出纯文本');
    expect(selectedChoices()).toEqual(['TXT']);
    pressKey({ key: 'Escape' });

    for (const [entry, title] of [
      ['📘 导出 Word 文档 (.docx)', '导出为 Word 文档'],
      ['📗 导出 Excel 表格 (.xlsx)', '导出为 Excel 表格'],
      ['📙 导出 PPT 演示文稿 (.pptx)', '导出为 PPT 演示文稿'],
    ]) {
      choose(entry);
      expect(dialogTitle()).toBe(title);
      pressKey({ key: 'Escape' });
    }
    click(buttonByText('导入'));
    expect(dialogTitle()).toBe('导入 Office 文档');
  });

  it('opens the PDF and HTML exports by their keys', () => {
    start();
    pressKey({ key: 'H', code: 'KeyH', ctrlKey: true, shiftKey: true });
    expect(selectedChoices()).toEqual(['HTML']);
    pressKey({ key: 'Escape' });
    pressKey({ key: 'P', code: 'KeyP', ctrlKey: true, shiftKey: true });
    expect(selectedChoices()).toEqual(['PDF']);
  });
});

describe('the export dialog', () => {
  const CONTENT = '# Notes\n\nA formula $x^2$ and ![cat](/docs/img/cat.png).\n\n```js\nlet a = 1;\n```\n';

  function exportAs(format: 'pdf' | 'html' | 'txt') {
    inAct(() => useFrameStore.getState().showExportDialog(format));
  }

  it('writes HTML where the save dialog says, then closes with a toast that opens the file or its folder', async () => {
    const opened: string[] = [];
    start({
      handlers: {
        'shell:open_path': (args) => (opened.push(`file ${String(args.path)}`), null),
        'shell:show_in_folder': (args) => (opened.push(`folder of ${String(args.path)}`), null),
      },
    });
    openDocument({ content: CONTENT });
    exportAs('html');
    frame.fake.answerDialogs('/out/notes.html');
    click(buttonByText('导出'));
    await eventually(() => expect(dialogTitle()).toBeNull());

    expect(frame.fake.asked).toEqual([
      { kind: 'save', options: { defaultPath: '/docs/notes.html', filters: [{ name: 'HTML 文件', extensions: ['html'] }] } },
    ]);
    const html = frame.fake.textOf('/out/notes.html')!;
    expect(html.startsWith('<!DOCTYPE html>\n<html lang="zh-CN">\n<head>\n  <meta charset="UTF-8">')).toBe(true);
    expect(html).toContain('<img src="file:///docs/img/cat.png" alt="cat">');
    expect(html).toMatch(/@font-face\{[^}]*src:url\(data:font\/woff2;base64,/);
    expect(html).toContain('.hljs-keyword');
    // The paper is the print's business: an HTML export has no page rule.
    expect(html).not.toContain('@page');
    expect(toasts()).toEqual(['success: 成功导出为 HTML: /out/notes.html']);
    expect(toastButtons()).toEqual(['打开', '打开所在文件夹', '关闭']);
    click(toastButton('打开'));
    await eventually(() => expect(opened).toEqual(['file /out/notes.html']));
    expect(toasts()).toEqual([]);
  });

  it('ends an export to a folder that does not exist in a toast that says so', async () => {
    start();
    openDocument();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const missing = "Failed to write file '/gone/notes.html': No such file or directory (os error 2)";
    frame.fake.failOn('/gone/notes.html', missing);
    exportAs('html');
    typeIn(dialog().querySelector('input')!, '/gone/notes.html');
    click(buttonByText('导出'));
    await eventually(() => expect(toasts()).toEqual([`error: 导出失败: ${missing}`]));
    expect(dialogTitle()).toBe('导出文档');
  });

  it('writes plain text to the path in the field without asking, and keeps the field', async () => {
    start();
    openDocument({ content: '## Title\n\n**bold** text' });
    exportAs('txt');
    typeIn(dialog().querySelector('input')!, '/out/notes.txt');
    click(buttonByText('导出'));
    await eventually(() => expect(dialogTitle()).toBeNull());
    expect(frame.fake.textOf('/out/notes.txt')).toBe('Title\n\nbold text');
    expect(frame.fake.asked).toEqual([]);
    expect(toasts()).toEqual(['success: 成功导出为 TXT: /out/notes.txt']);

    exportAs('html');
    expect(inputs()[0]).toBe('/out/notes.txt');
  });

  it('asks where every PDF goes and has the browser print the exported page there', async () => {
    let printed: Record<string, unknown> = {};
    start({ handlers: { html_to_pdf: (args) => (printed = args) && null } });
    openDocument({ content: CONTENT });
    exportAs('pdf');
    frame.fake.answerDialogs(null);
    click(buttonByText('导出'));
    await eventually(() => expect(frame.fake.asked).toHaveLength(1));
    expect(office.calls).toEqual([]);
    expect(dialogTitle()).toBe('导出文档');

    frame.fake.answerDialogs('/out/notes.pdf');
    click(buttonByText('导出'));
    await eventually(() => expect(dialogTitle()).toBeNull());
    expect(frame.fake.asked[1]).toEqual({
      kind: 'save',
      options: { defaultPath: '/docs/notes.pdf', filters: [{ name: 'PDF 文件', extensions: ['pdf'] }] },
    });
    expect(printed.outputPath).toBe('/out/notes.pdf');
    expect(printed.htmlContent).toMatch(/^<!DOCTYPE html>[\s\S]*<title>Markdown Export<\/title>[\s\S]*<h1[^>]*>[\s\S]*Notes<\/h1>/);
    expect(printed.htmlContent).not.toContain('asset://');
    expect(printed.htmlContent).toContain('@page {\n  size: A4;\n  margin: 15mm;\n}');
    expect(toasts()).toEqual(['success: 成功导出为 PDF: /out/notes.pdf']);
  });

  it('prints on the paper chosen in the dialog', async () => {
    let printed: Record<string, unknown> = {};
    start({ handlers: { html_to_pdf: (args) => (printed = args) && null } });
    openDocument();
    exportAs('pdf');
    const paper = dialog().querySelector('select')!;
    act(() => {
      paper.value = 'Letter';
      paper.dispatchEvent(new Event('change', { bubbles: true }));
    });
    frame.fake.answerDialogs('/out/notes.pdf');
    click(buttonByText('导出'));
    await eventually(() => expect(dialogTitle()).toBeNull());
    expect(printed.htmlContent).toContain('@page {\n  size: Letter;\n  margin: 15mm;\n}');
    expect(printed.htmlContent).not.toContain('size: A4');
  });

  it('falls back to the system print dialog when the browser cannot print', async () => {
    let printed: Record<string, unknown> = {};
    start({
      handlers: {
        html_to_pdf: () => Promise.reject('未找到 Chrome 或 Edge 浏览器。请在系统打印对话框中选择「另存为 PDF」'),
        'shell:print_page': (args) => ((printed = args), true),
      },
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    openDocument();
    exportAs('pdf');
    frame.fake.answerDialogs('/out/notes.pdf');
    click(buttonByText('导出'));
    await eventually(() => expect(dialogTitle()).toBeNull());
    expect(printed.html).toMatch(/^<!DOCTYPE html>[\s\S]*Notes<\/h1>/);
    expect(printed.pdfPath).toBe('/out/notes.pdf');
    expect(logged.mock.calls[0][0]).toBe('[ExportDialog] headless browser not available, falling back to print dialog:');
  });

  it('says why when neither the browser nor the print dialog works, and stays open', async () => {
    start({
      handlers: {
        html_to_pdf: () => Promise.reject('浏览器 PDF 生成失败: crashed'),
        'shell:print_page': () => Promise.reject('打印失败: no printer'),
      },
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    openDocument();
    exportAs('pdf');
    frame.fake.answerDialogs('/out/notes.pdf');
    click(buttonByText('导出'));
    await eventually(() => expect(dialog().querySelector('[role="alert"]')).not.toBeNull());
    expect(dialog().querySelector('[role="alert"]')!.textContent).toBe('导出失败: 浏览器 PDF 生成失败: crashed\n打印失败: no printer');
    expect(buttonByText('导出').disabled).toBe(false);
    expect(logged.mock.calls.map((call) => call[0])).toContain('[ExportDialog] export failed:');
    expect(toasts()).toEqual(['error: 导出失败: 浏览器 PDF 生成失败: crashed\n打印失败: no printer']);
  });

  it('shows the stage while writing, and a failed write in the dialog', async () => {
    start();
    openDocument();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    frame.fake.holdWrites();
    exportAs('html');
    typeIn(dialog().querySelector('input')!, '/out/notes.html');
    click(buttonByText('导出'));
    await eventually(() => expect(dialog().textContent).toContain('正在写入文件...'));
    expect(buttonByText('导出中...').disabled).toBe(true);
    frame.fake.releaseWrites();
    await eventually(() => expect(dialogTitle()).toBeNull());

    frame.fake.failOn('/locked/notes.html', "Failed to write file '/locked/notes.html': Permission denied (os error 13)");
    exportAs('html');
    typeIn(dialog().querySelector('input')!, '/locked/notes.html');
    click(buttonByText('导出'));
    await eventually(() =>
      expect(dialog().querySelector('[role="alert"]')?.textContent).toBe(
        "导出失败: Failed to write file '/locked/notes.html': Permission denied (os error 13)",
      ),
    );
    expect(dialogTitle()).toBe('导出文档');
    expect(dialog().textContent).not.toContain('正在');
  });
});

describe('the Office export dialogs', () => {
  it('export to Word with progress on the button, keep the path, and report success', async () => {
    start({ progressSteps: 4 });
    openDocument({ content: '# Report' });
    inAct(() => useFrameStore.getState().showDialog('word'));
    expect(buttonByText('导出').disabled).toBe(true);
    frame.fake.answerDialogs('/out/notes.docx');
    click(buttonByText('浏览...'));
    await eventually(() => expect(inputs()[0]).toBe('/out/notes.docx'));
    expect(frame.fake.asked[0]).toEqual({
      kind: 'save',
      options: { defaultPath: '/docs/notes.docx', filters: [{ name: 'Word 文档', extensions: ['docx'] }] },
    });

    office.hold();
    click(buttonByText('导出'));
    await eventually(() => expect(buttonByText('Exporting to Word...').disabled).toBe(true));
    expect(buttonByText('取消').disabled).toBe(true);
    await frame.emit('office-export-progress', { current: 1, total: 3, progress: 33.4, exportType: 'word' });
    expect(buttonByText('Exporting to Word... 33%')).toBeTruthy();
    office.release();
    await eventually(() => expect(dialogTitle()).toBeNull());
    expect(toasts()).toEqual(['success: 成功导出为 Word: /out/notes.docx']);
    expect(toastButtons()).toEqual(['打开', '打开所在文件夹', '关闭']);
    expect(office.documents.get('/out/notes.docx')).toBe('# Report');
    expect(useOfficeStore.getState()).toMatchObject({ isProcessing: false, progress: 0 });

    inAct(() => useFrameStore.getState().showDialog('word'));
    expect(inputs()).toEqual(['/out/notes.docx', 'notes.md']);
  });

  it.each([
    ['with a table of contents by default', false, '/docs/notes.md', true, '/docs/notes.md'],
    ['without one when the box is cleared', true, '/docs/notes.md', false, '/docs/notes.md'],
    ['of a document never saved, with no folder for its images', false, '', true, null],
  ])('export to Word %s', async (_name, clearBox, path, tableOfContents, documentPath) => {
    start();
    openDocument({ content: '# A\n\n![p](p.png)', path });
    inAct(() => useFrameStore.getState().showDialog('word'));
    expect([...dialog().querySelectorAll('label')].map((label) => label.textContent)).toEqual(['包含目录（基于标题自动生成）']);
    if (clearBox) click(dialog().querySelector('input[type="checkbox"]')!);
    frame.fake.answerDialogs('/out/notes.docx');
    click(buttonByText('浏览...'));
    await eventually(() => expect(buttonByText('导出').disabled).toBe(false));
    click(buttonByText('导出'));
    await eventually(() => expect(dialogTitle()).toBeNull());
    expect(office.calls.filter((call) => call.command === 'office_export_word').map((call) => call.args)).toEqual([
      { content: '# A\n\n![p](p.png)', outputPath: '/out/notes.docx', tableOfContents, documentPath },
    ]);
  });

  it('report a failure in a toast and stay open', async () => {
    start({ handlers: { office_export_excel: () => Promise.reject(TOOL_MISSING) } });
    openDocument({ content: '| a |\n|---|\n| 1 |' });
    inAct(() => useFrameStore.getState().showDialog('excel'));
    expect(inputs()).toEqual(['', 'notes.md', 'Sheet1']);
    frame.fake.answerDialogs('/out/t.xlsx');
    click(buttonByText('浏览...'));
    await eventually(() => expect(buttonByText('导出').disabled).toBe(false));
    click(buttonByText('导出'));
    await eventually(() => expect(toasts()).toEqual([`error: ${TOOL_MISSING}`]));
    expect(dialogTitle()).toBe('导出为 Excel 表格');
    expect(useOfficeStore.getState().lastError).toBe(TOOL_MISSING);
  });

  it('need a document: Word and Excel cannot export without one, PowerPoint does not open', async () => {
    start();
    inAct(() => useFrameStore.getState().showDialog('excel'));
    frame.fake.answerDialogs('/out/x.xlsx');
    click(buttonByText('浏览...'));
    await eventually(() => expect(inputs()).toEqual(['/out/x.xlsx', 'Sheet1']));
    expect(frame.fake.asked[0]).toMatchObject({ kind: 'save', options: { defaultPath: 'document.xlsx' } });
    expect(buttonByText('导出').disabled).toBe(true);
    inAct(() => useFrameStore.getState().showDialog('ppt'));
    expect(dialogTitle()).toBeNull();
  });

  it.each([
    [
      [{ kind: 'chapter', title: 'A' }, { kind: 'content', title: 'B' }, { kind: 'content', title: 'B (续)' }],
      ['1. 📑 A (章节页)', '2. 📄 B (内容页)', '3. 📄 B (续) (内容页)'],
      '共 1 个章节，3 页幻灯片',
    ],
    [[], [], '未检测到标题结构。请使用 # 和 ## 定义标题层级。'],
  ] as const)('previews the slides the core lays out: %j', async (slides, shown, summary) => {
    start({ slides: [...slides] });
    openDocument({ content: '# A\n## B\n- many items', path: '/docs/deck.md' });
    inAct(() => useFrameStore.getState().showDialog('ppt'));
    await eventually(() => expect(dialog().textContent).toContain(summary));
    expect([...dialog().querySelectorAll('.slide-preview li')].map((entry) => entry.textContent)).toEqual(shown);
    expect([...dialog().querySelectorAll('.slide-chapter strong')].length).toBe(shown.filter((slide) => slide.includes('章节页')).length);
    expect(office.calls.filter((call) => call.command === 'office_slide_outline')).toEqual([
      { command: 'office_slide_outline', args: { content: '# A\n## B\n- many items', outputPath: '/docs/deck.md' } },
    ]);
    expect(selectedChoices()).toEqual(['默认模板']);
    expect(buttonByText('导出 PPT').disabled).toBe(true);
  });
});

describe('the import dialog', () => {
  const importedDocuments = () =>
    useEditorStore.getState().files.filter((file) => file.id.startsWith('import-') || file.id.startsWith('drop-'));

  it('switches the type to the chosen file and opens its Markdown as a new unsaved document', async () => {
    start({ documents: { '/in/Deck.PPTX': '# Slide one' } });
    click(buttonByText('导入'));
    expect(selectedChoices()).toEqual(['Word 文档 (.docx)']);
    frame.fake.answerDialogs('/in/Deck.PPTX');
    click(buttonByText('浏览...'));
    await eventually(() => expect(selectedChoices()).toEqual(['PPT 大纲 (.pptx)']));
    expect(frame.fake.asked[0]).toEqual({ kind: 'open', options: { filters: [{ name: 'Word 文档 (.docx)', extensions: ['docx'] }] } });

    click(buttonByText('导入', dialog()));
    await eventually(() => expect(dialogTitle()).toBeNull());
    expect(office.calls).toEqual([{ command: 'office_import_ppt', args: { filePath: '/in/Deck.PPTX' } }]);
    const [imported] = importedDocuments();
    expect(imported).toMatchObject({ name: 'Deck.md', path: '', content: '# Slide one', isModified: false, isSaved: false, cursorPosition: { line: 1, column: 1 } });
    expect(imported.id).toMatch(/^import-\d+-[0-9a-z]{6}$/);
    expect(useEditorStore.getState().activeFileId).toBe(imported.id);
    expect(toasts()).toEqual(['success: 成功导入 PPT 大纲 (.pptx)']);
  });

  it.each([
    ['Word with images off', 'word', { '/in/a.docx': 'A' }, '/in/a.docx', ['office_import_word', { filePath: '/in/a.docx', includeImages: false }]],
    ['Excel with a sheet name', 'excel', { '/in/b.xlsx': 'B' }, '/in/b.xlsx', ['office_import_excel', { filePath: '/in/b.xlsx', sheetName: 'Data' }]],
  ] as const)('passes the options: %s', async (_, type, documents, path, call) => {
    start({ documents });
    click(buttonByText('导入'));
    frame.fake.answerDialogs(path);
    click(buttonByText('浏览...'));
    await eventually(() => expect(inputs()[0]).toBe(path));
    if (type === 'word') click(dialog().querySelector('input[type="checkbox"]')!);
    if (type === 'excel') typeIn(dialog().querySelectorAll<HTMLInputElement>('input[type="text"]')[1], 'Data');
    click(buttonByText('导入', dialog()));
    await eventually(() => expect(dialogTitle()).toBeNull());
    expect(office.calls.map(({ command, args }) => [command, args])).toEqual([call]);
  });

  it('adds nothing for an empty result, and reports a failure in a toast', async () => {
    start({ documents: { '/in/empty.docx': '' } });
    click(buttonByText('导入'));
    frame.fake.answerDialogs('/in/empty.docx');
    click(buttonByText('浏览...'));
    await eventually(() => expect(inputs()[0]).toBe('/in/empty.docx'));
    click(buttonByText('导入', dialog()));
    await eventually(() => expect(office.calls).toHaveLength(1));
    await eventually(() => expect(buttonByText('导入', dialog()).disabled).toBe(false));
    expect([importedDocuments(), dialogTitle(), toasts()]).toEqual([[], '导入 Office 文档', []]);

    frame.fake.answerDialogs('/in/gone.docx');
    click(buttonByText('浏览...'));
    await eventually(() => expect(inputs()[0]).toBe('/in/gone.docx'));
    click(buttonByText('导入', dialog()));
    await eventually(() => expect(toasts()).toEqual(["error: OfficeCLI view error: cannot open '/in/gone.docx'"]));
    expect(dialogTitle()).toBe('导入 Office 文档');
  });
});

describe('dropping Office files on the editor', () => {
  const dropped = () => useEditorStore.getState().files.filter((file) => file.id.startsWith('drop-'));

  it('imports each Office file in turn, ignores others and goes on after a failure', async () => {
    start({ documents: { '/in/report.docx': '# Report', '/in/deck.pptx': '# Deck' } });
    openDocument();
    await frame.emit('file-drop', { paths: ['/in/notes.txt', '/in/report.docx', '/in/broken.xlsx', '/in/deck.pptx'] });
    await eventually(() => expect(dropped().map((file) => file.name)).toEqual(['report.md', 'deck.md']));
    expect(dropped()[0]).toMatchObject({ path: '', content: '# Report', isModified: false });
    expect(dropped()[0].id).toMatch(/^drop-\d+-[0-9a-z]{6}$/);
    expect(useEditorStore.getState().activeFileId).toBe(dropped()[1].id);
    expect(toasts()).toEqual([
      'info: 正在导入 report.docx...',
      'success: 成功导入 report.docx',
      'info: 正在导入 broken.xlsx...',
      "error: 导入 broken.xlsx 失败: OfficeCLI view error: cannot open '/in/broken.xlsx'",
      'info: 正在导入 deck.pptx...',
      'success: 成功导入 deck.pptx',
    ]);
  });

  it('takes drops only on the editor, with a document open and the tool available', async () => {
    start({ documents: { '/in/a.docx': 'A' } });
    await frame.emit('file-drop', { paths: ['/in/a.docx'] });
    openDocument();
    const sidebar = frame.query('.sidebar')!;
    const pointAt = vi.fn(() => sidebar);
    document.elementFromPoint = pointAt;
    await frame.emit('file-drop', { paths: ['/in/a.docx'], position: { x: 10, y: 300 } });
    expect(pointAt).toHaveBeenCalledWith(10, 300);
    pointAt.mockReturnValue(frame.query('.editor-area')!);
    office.remove();
    office = installFakeOffice({ available: false, documents: { '/in/a.docx': 'A' } });
    await frame.emit('file-drop', { paths: ['/in/a.docx'], position: { x: 600, y: 300 } });
    await eventually(() => expect(office.calls).toEqual([{ command: 'office_health_check', args: {} }]));
    expect([dropped(), toasts()]).toEqual([[], []]);

    office.remove();
    office = installFakeOffice({ documents: { '/in/a.docx': 'A' } });
    await frame.emit('file-drop', { paths: ['/in/a.docx'], position: { x: 600, y: 300 } });
    await eventually(() => expect(dropped().map((file) => file.name)).toEqual(['a.md']));
  });

  const dragOn = (target: Element, type: string, types: string[]) => {
    const event = new Event(type, { bubbles: true, cancelable: true }) as DragEvent;
    Object.defineProperty(event, 'dataTransfer', { value: { types } });
    act(() => {
      target.dispatchEvent(event);
    });
    return event;
  };

  it.each([
    ['files as files', ['Files']],
    ['files as addresses, as WebKitGTK gives them', ['text/uri-list', 'text/html']],
  ])('shows where to drop while %s are dragged over an open document', (_, types) => {
    start();
    openDocument();
    const zone = frame.query('.drop-zone')!;
    expect(dragOn(zone, 'dragover', types).defaultPrevented).toBe(true);
    expect(frame.text('.drop-zone-overlay')).toBe('释放以导入 Office 文件支持 .docx / .xlsx / .pptx');
    expect(dragOn(zone, 'drop', types).defaultPrevented).toBe(true);
    expect(frame.query('.drop-zone-overlay')).toBeNull();
  });

  it('leaves text and links dragged within the page to the editor', () => {
    start();
    openDocument();
    const zone = frame.query('.drop-zone')!;
    expect(dragOn(zone, 'dragover', ['text/plain']).defaultPrevented).toBe(false);
    expect(frame.query('.drop-zone-overlay')).toBeNull();

    const link = ['text/uri-list', 'text/plain'];
    dragOn(zone, 'dragstart', link);
    expect(dragOn(zone, 'dragover', link).defaultPrevented).toBe(false);
    expect(dragOn(zone, 'drop', link).defaultPrevented).toBe(false);
    expect(frame.query('.drop-zone-overlay')).toBeNull();
    dragOn(zone, 'dragend', link);
    // The next drag comes from elsewhere again.
    expect(dragOn(zone, 'dragover', link).defaultPrevented).toBe(true);
  });
});
