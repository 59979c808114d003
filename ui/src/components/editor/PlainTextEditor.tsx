import { useEffect, type SyntheticEvent } from 'react';
import { useEditorStore, type OpenDocument } from '../../stores/editorStore';
import { useSettingsStore } from '../../stores/settingsStore';
import { zoomStyle } from './zoomStyle';

interface PlainTextEditorProps {
  document: OpenDocument;
}

/**
 * The document's Markdown in a plain text field, made anew for each
 * document. Every change goes to the document at once, so what is saved is
 * always what is shown.
 */
export function PlainTextEditor({ document }: PlainTextEditorProps) {
  const zoom = useEditorStore((state) => state.zoom);
  const { updateFileContent, setCursorPosition, setSelectedText, setSelectionRange } = useEditorStore.getState();
  const { fontFamily, fontSize, lineHeight, spellCheck } = useSettingsStore((state) => state.editor);

  const followSelection = (event: SyntheticEvent<HTMLTextAreaElement>) => {
    const { selectionStart: start, selectionEnd: end, value } = event.currentTarget;
    setCursorPosition({ start, end });
    setSelectedText(value.slice(start, end));
    setSelectionRange(start === end ? null : { start, end });
  };

  // A caret place belongs to the document it was taken in.
  useEffect(() => setCursorPosition(null), [setCursorPosition]);

  const zoomed = zoomStyle(zoom);
  return (
    <div className="plain-editor">
      <div className="plain-editor-surface" style={{ ...zoomed, height: zoomed.minHeight }}>
        <textarea
          className="plain-editor-text"
          autoFocus
          aria-label={document.name}
          placeholder="开始输入 Markdown 内容..."
          value={document.content}
          spellCheck={spellCheck}
          style={{ fontFamily, fontSize, lineHeight }}
          onChange={(event) => {
            updateFileContent(document.id, event.currentTarget.value);
            followSelection(event);
          }}
          onSelect={followSelection}
        />
      </div>
    </div>
  );
}
