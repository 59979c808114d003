import { useEditorStore } from '../../stores/editorStore';
import { MarkdownPreview } from '../MarkdownPreview';
import { PlainTextEditor } from './PlainTextEditor';
import { TabBar } from './TabBar';
import { WelcomeScreen } from './WelcomeScreen';
import { zoomStyle } from './zoomStyle';

/**
 * The tabs above the active document. Documents are edited as plain text in
 * every view mode; the split mode adds the rendered preview at the right.
 */
export function EditorArea() {
  const active = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId));
  const viewMode = useEditorStore((state) => state.viewMode);
  const zoom = useEditorStore((state) => state.zoom);

  if (!active) {
    return (
      <main className="editor-area">
        <WelcomeScreen />
      </main>
    );
  }
  return (
    <main className="editor-area">
      <TabBar />
      <div className="editor-panes">
        <PlainTextEditor key={active.id} document={active} />
        {viewMode === 'split' && (
          <div className="split-preview">
            <div style={zoomStyle(zoom)}>
              <MarkdownPreview content={active.content} documentPath={active.path} className="split-preview-body" />
            </div>
          </div>
        )}
      </div>
    </main>
  );
}
