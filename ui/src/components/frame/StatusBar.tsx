import { caretPlace, countCharacters, countLines, countWords } from '../../services/textCounts';
import { useEditorStore } from '../../stores/editorStore';
import { useSettingsStore } from '../../stores/settingsStore';

export function StatusBar() {
  const active = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId));
  const cursor = useEditorStore((state) => state.cursorPosition);
  const typewriterMode = useEditorStore((state) => state.typewriterMode);
  const viewMode = useEditorStore((state) => state.viewMode);
  const zoom = useEditorStore((state) => state.zoom);
  const autoSave = useSettingsStore((state) => state.editor.autoSave);
  // The editor pushes every change to the document, so its text is the live text.
  const text = active?.content ?? '';
  const caret = cursor && text !== '' ? caretPlace(text, cursor.start) : null;

  return (
    <footer className="statusbar" data-testid="statusbar">
      <div className="statusbar-group">
        {active &&
          (active.isModified ? (
            <span className="status-unsaved">● 未保存</span>
          ) : (
            <span className="status-saved">✓ 已保存</span>
          ))}
        <span data-testid="status-words">字数: {countWords(text)}</span>
        <span data-testid="status-lines">行数: {countLines(text)}</span>
        <span data-testid="status-characters">字符: {countCharacters(text)}</span>
        {caret && <span data-testid="status-caret">{`行 ${caret.line}, 列 ${caret.column}`}</span>}
      </div>
      <div className="statusbar-group">
        {autoSave && <span className="status-accent">自动保存</span>}
        {typewriterMode && <span className="status-accent">打字机模式</span>}
      </div>
      <div className="statusbar-group">
        <span>{viewMode === 'wysiwyg' ? '预览' : '源码'}</span>
        <span>{`${zoom}%`}</span>
        <span>UTF-8</span>
      </div>
    </footer>
  );
}
