import { useEffect, useMemo, useState } from 'react';
import { TYPING_PAUSE_MS } from '../../actions/editing/typingBuffer';
import { caretPlace, countCharacters, countLines, countWords } from '../../services/textCounts';
import { useEditorStore } from '../../stores/editorStore';
import { useLiveTextStore } from '../../stores/liveTextStore';
import { useSettingsStore } from '../../stores/settingsStore';
import { encodingLabel } from '../../services/textFileFormat';
import { useAppServices } from '../AppServicesContext';
import { EncodingChooser } from './EncodingChooser';

/**
 * The text to count: the source field's own text while one is shown, read
 * again once typing rests (counting a long text on every key would slow the
 * typing), otherwise the active document's text.
 */
function useCountedText(documentText: string): string {
  const live = useLiveTextStore((state) => state.live);
  const version = useLiveTextStore((state) => state.version);
  const [liveText, setLiveText] = useState<string | null>(null);
  useEffect(() => {
    if (!live) return;
    const timer = setTimeout(() => setLiveText(live.text()), TYPING_PAUSE_MS);
    return () => clearTimeout(timer);
  }, [live, version]);
  useEffect(() => setLiveText(live ? live.text() : null), [live]);
  return live && liveText !== null ? liveText : documentText;
}

export function StatusBar() {
  const active = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId));
  const cursor = useEditorStore((state) => state.cursorPosition);
  const typewriterMode = useEditorStore((state) => state.typewriterMode);
  const viewMode = useEditorStore((state) => state.viewMode);
  const zoom = useEditorStore((state) => state.zoom);
  const autoSave = useSettingsStore((state) => state.editor.autoSave);
  const text = useCountedText(active?.content ?? '');
  // Counted again only when the counted text changes: the bar also redraws
  // for every move of the caret, and counting the words of a long document
  // takes longer than a frame.
  const counts = useMemo(
    () => ({ words: countWords(text), lines: countLines(text), characters: countCharacters(text) }),
    [text],
  );
  const live = useLiveTextStore((state) => state.live);
  const { commands } = useAppServices();
  // The caret follows every key: its line is looked up in the field's own
  // text, or, in the rich view, in the Markdown of what it shows.
  const empty = live ? live.length() === 0 : text === '';
  const rich = commands.surface();
  const [choosingEncoding, setChoosingEncoding] = useState(false);
  let caret: { line: number; column: number } | null = null;
  if (cursor && !empty) {
    if (rich?.kind === 'rich') caret = rich.caretPlace();
    else caret = live ? live.lineColumn(cursor.start) : caretPlace(text, cursor.start);
  }

  return (
    <footer className="statusbar" data-testid="statusbar">
      <div className="statusbar-group">
        {active &&
          (active.isModified ? (
            <span className="status-unsaved">● 未保存</span>
          ) : (
            <span className="status-saved">✓ 已保存</span>
          ))}
        <span data-testid="status-words">字数: {counts.words}</span>
        <span data-testid="status-lines">行数: {counts.lines}</span>
        <span data-testid="status-characters">字符: {counts.characters}</span>
        {caret && <span data-testid="status-caret">{`行 ${caret.line}, 列 ${caret.column}`}</span>}
      </div>
      <div className="statusbar-group">
        {autoSave && <span className="status-accent">自动保存</span>}
        {typewriterMode && <span className="status-accent">打字机模式</span>}
      </div>
      <div className="statusbar-group">
        <span>{viewMode === 'wysiwyg' ? '预览' : '源码'}</span>
        <span>{`${zoom}%`}</span>
        <button
          type="button"
          className={`status-encoding${active?.fileFormat?.notUtf8 ? ' status-warning' : ''}`}
          data-testid="status-encoding"
          title="以其他编码重新打开"
          disabled={!active}
          onClick={() => setChoosingEncoding(true)}
        >
          {encodingLabel(active?.fileFormat)}
        </button>
      </div>
      {choosingEncoding && active && <EncodingChooser document={active} onClose={() => setChoosingEncoding(false)} />}
    </footer>
  );
}
