import { useEffect, useRef } from 'react';
import { useEditorStore } from '../../stores/editorStore';
import { useAppServices } from '../AppServicesContext';
import { DiskChangeBar } from './DiskChangeBar';
import { JUMP_SELECTION_MS, jumpPreviewToLine, jumpSourceToLine } from './lineJump';
import { usePictureInput } from './pictureInput';
import { followScroll } from './scrollFollower';
import { SourceEditor } from './source/SourceEditor';
import { WysiwygEditor } from './rich/WysiwygEditor';
import { currentSourceText, SplitPreview, type SplitPreviewHandle } from './SplitPreview';
import { TabBar } from './TabBar';
import { WelcomeScreen } from './WelcomeScreen';

/** How long after a line jump the preview keeps the place the jump gave it, rather than following the field. */
const JUMP_HOLDS_FOLLOWING_MS = 1000;

/**
 * The tabs above the active document, shown in the rich view, or as
 * Markdown text in the source field with the rendered preview at its right
 * in the split mode, where the preview follows the field's scrolling.
 */
export function EditorArea() {
  const { commands, listen } = useAppServices();
  const activeId = useEditorStore((state) => state.activeFileId);
  const activeName = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId)?.name);
  const viewMode = useEditorStore((state) => state.viewMode);
  const scrollRequest = useEditorStore((state) => state.scrollToLine);
  const previewRef = useRef<SplitPreviewHandle | null>(null);
  const collapseTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  const panesRef = useRef<HTMLDivElement>(null);

  useEffect(() => () => clearTimeout(collapseTimer.current), []);
  usePictureInput(panesRef, commands, listen, activeId);

  // The split preview follows the source field's scrolling, except right after a line jump, which
  // places the line in both panes itself (the preview scrolls there smoothly).
  const jumpedAt = useRef(-Infinity);
  useEffect(() => {
    const source = panesRef.current?.querySelector<HTMLElement>('.source-view .cm-scroller');
    const preview = previewRef.current;
    if (viewMode !== 'split' || !source || !preview) return;
    return followScroll(source, preview.scroller, () => performance.now() - jumpedAt.current < JUMP_HOLDS_FOLLOWING_MS);
  }, [viewMode, activeId]);

  // A line jump asked for by another panel; the rich view takes its own.
  useEffect(() => {
    if (!scrollRequest) return;
    const field = commands.surface();
    if (field?.kind !== 'source') return;
    clearTimeout(collapseTimer.current);
    jumpedAt.current = performance.now();
    const { zoom, setScrollToLine } = useEditorStore.getState();
    const selected = jumpSourceToLine(field, scrollRequest, viewMode, zoom);
    if (selected) {
      collapseTimer.current = setTimeout(() => {
        // Only the selection the jump made is collapsed, not one the user has made since.
        const now = field.selection();
        if (now.start === selected.start && now.end === selected.end) field.select({ start: selected.start, end: selected.start });
      }, JUMP_SELECTION_MS);
    }
    const preview = previewRef.current;
    if (viewMode === 'split' && preview) {
      const text = currentSourceText();
      preview.live.whenShown(() => jumpPreviewToLine(preview.scroller, preview.body, text, scrollRequest.line));
    }
    setScrollToLine(null);
  }, [scrollRequest, viewMode, activeId, commands]);

  if (!activeId || activeName === undefined) {
    return (
      <main className="editor-area">
        <WelcomeScreen />
      </main>
    );
  }
  return (
    <main className="editor-area">
      <TabBar />
      <DiskChangeBar documentId={activeId} />
      <div className="editor-panes" ref={panesRef}>
        {viewMode === 'wysiwyg' ? (
          <WysiwygEditor key={activeId} documentId={activeId} />
        ) : (
          <SourceEditor key={activeId} documentId={activeId} name={activeName} />
        )}
        {viewMode === 'split' && <SplitPreview handleRef={previewRef} />}
      </div>
    </main>
  );
}
