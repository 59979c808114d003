import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useEditorStore } from '../../stores/editorStore';
import { useSettingsStore } from '../../stores/settingsStore';
import { installFakeBridgeWorld } from '../../services/native/fakeBridgeWorld';
import { inAct, renderWithServices, selectInSource, settle, settlePreview, sourceText, typeIntoSource } from '../testHarness';
import { EditorArea } from './EditorArea';

let frame: ReturnType<typeof renderWithServices>;

beforeEach(() => {
  frame = renderWithServices(<EditorArea />);
});
afterEach(() => frame.unmount());

/** A new document holding `text`, shown in `mode`. */
function show(text: string, mode: 'source' | 'split' = 'source') {
  inAct(() => {
    const document = frame.services.documents.newFile();
    useEditorStore.getState().updateFileContent(document.id, text);
    useEditorStore.getState().setViewMode(mode);
  });
}

const editorStyle = (name: string) => frame.query('.source-view .cm-editor')!.style.getPropertyValue(name).trim();
const content = () => frame.query('.source-view .cm-content')!;
const activeContent = () => useEditorStore.getState().files.find((file) => file.id === useEditorStore.getState().activeFileId)!.content;

describe('the source field', () => {
  it('takes the font, size, line height and spell checking of the editor settings, the size scaled by the zoom', () => {
    show('text');
    expect([editorStyle('--source-font-size'), editorStyle('--source-line-height'), content().getAttribute('spellcheck')]).toEqual([
      '16px',
      '1.8',
      'false',
    ]);
    inAct(() => {
      const settings = useSettingsStore.getState();
      settings.setFontFamily('"Noto Serif", serif');
      settings.setFontSize(20);
      settings.setLineHeight(1.5);
      settings.setSpellCheck(true);
      useEditorStore.getState().setZoom(150);
    });
    expect([
      editorStyle('--source-font-family'),
      editorStyle('--source-font-size'),
      editorStyle('--source-line-height'),
      editorStyle('--source-zoom'),
      content().getAttribute('spellcheck'),
    ]).toEqual(['"Noto Serif", serif', '30px', '1.5', '1.5', 'true']);
  });

  it.each([
    { lines: 1, width: 3 },
    { lines: 99, width: 3 },
    { lines: 100, width: 4 },
    { lines: 12000, width: 6 },
  ])('has a gutter $width characters wide for $lines lines', ({ lines, width }) => {
    show(Array.from({ length: lines }, (_, i) => `line ${i + 1}`).join('\n'));
    expect(editorStyle('--source-gutter-chars')).toBe(String(width));
  });

  it('shows line numbers as the settings say, and the placeholder while the document is empty', () => {
    show('');
    expect(frame.query('.source-view .cm-lineNumbers')).not.toBeNull();
    expect(frame.text('.source-view .cm-placeholder')).toBe('开始输入 Markdown 内容...');
    inAct(() => useSettingsStore.getState().setShowLineNumbers(false));
    expect(frame.query('.source-view .cm-lineNumbers')).toBeNull();
    typeIntoSource('x');
    expect(frame.query('.source-view .cm-placeholder')).toBeNull();
  });
});

describe('the split view', () => {
  it('shows the field\'s text in the preview before it reaches the document', async () => {
    show('# Old', 'split');
    typeIntoSource('# New *heading*');
    // The typing reaches the document only after a pause.
    expect(activeContent()).toBe('# Old');
    await settlePreview();
    expect(frame.text('.split-preview h1')).toContain('New heading');
    expect(frame.text('.split-preview h1 em')).toBe('heading');
  });

  it('goes back to the document\'s text when the document changes from elsewhere', async () => {
    show('# First', 'split');
    await settlePreview();
    inAct(() => useEditorStore.getState().updateFileContent(useEditorStore.getState().activeFileId!, '# Replaced'));
    await settlePreview();
    expect(sourceText()).toBe('# Replaced');
    expect(frame.text('.split-preview h1')).toContain('Replaced');
  });
});

describe('pictures dropped onto the editor', () => {
  it('go into a saved document as copies in its assets folder, other files and drops elsewhere left alone', async () => {
    const copies: Record<string, unknown>[] = [];
    const core = installFakeBridgeWorld((command, args) => {
      if (command !== 'copy_file_into_folder') throw `Command ${command} not found`;
      copies.push(args);
      return args.fileName;
    });
    try {
      show('# Trip\n\n');
      inAct(() => useEditorStore.getState().updateFile(useEditorStore.getState().activeFileId!, { path: '/notes/trip.md' }));
      selectInSource(8);
      const elsewhere = document.createElement('div');
      document.body.append(elsewhere);
      document.elementFromPoint = () => elsewhere;
      await frame.emit('file-drop', { paths: ['/camera/beach.png'], position: { x: 5, y: 5 } });
      document.elementFromPoint = () => frame.query('.source-view .cm-content');
      await frame.emit('file-drop', { paths: ['/camera/beach.png', '/camera/notes.txt', '/camera/Sea View.JPG'], position: { x: 400, y: 300 } });
      await settle();
      expect(copies).toEqual([
        { sourcePath: '/camera/beach.png', folder: '/notes/assets', fileName: 'beach.png' },
        { sourcePath: '/camera/Sea View.JPG', folder: '/notes/assets', fileName: 'Sea View.JPG' },
      ]);
      expect(sourceText()).toBe('# Trip\n\n![beach.png](assets/beach.png)\n![Sea View.JPG](assets/Sea%20View.JPG)');
    } finally {
      core.remove();
    }
  });
});
