import { useEffect, useLayoutEffect, useRef } from 'react';
import { createRichRenderer } from '../../../services/markdown/renderer';
import { useEditorStore } from '../../../stores/editorStore';
import { useSettingsStore } from '../../../stores/settingsStore';
import { useAppServices } from '../../AppServicesContext';
import { DOCUMENT_PATH_ATTRIBUTE } from '../../renderedLinks';
import { JUMP_SELECTION_MS } from '../lineJump';
import { centredZoomStyle } from '../zoomStyle';
import { createDiagramScheduler } from '../../../services/diagrams/diagramPainter';
import { BLOCKS_PER_GROUP, BlockDocument, blockGroups } from './blockDocument';
import { layOutAround } from './groupLayout';
import { clearJumpMarks, jumpRichToLine, selectShownLine } from './richLineJump';
import { createRichKeys } from './richKeys';
import { followRichLinks } from './richLinks';
import { createRichSurface } from './richSurface';
import { selectionOffsets } from './textOffsets';

let renderer: ReturnType<typeof createRichRenderer> | undefined;

interface WysiwygEditorProps {
  documentId: string;
}

/** The widest the rich view's column grows, in rem of the unzoomed page. */
const RICH_COLUMN_REM = 56;

const documentOf = (id: string) => useEditorStore.getState().files.find((file) => file.id === id);

/**
 * How long the selection must rest after a typed key before the store hears
 * of it. Its offsets count all the text before it, which on a long document
 * costs more than the key itself; while typing, the store waits for a pause.
 */
export const SELECTION_SETTLE_MS = 150;

const isUndoOrRedo = (event: KeyboardEvent) => {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return false;
  const key = event.key.toLowerCase();
  return key === 'z' || (key === 'y' && !event.shiftKey);
};

/**
 * The rich view of one document: its Markdown rendered into an element the
 * user edits directly. Edits reach the document through the typing pause;
 * only the blocks that changed are turned back into Markdown. The view is
 * drawn anew from the document's text only while it does not have the
 * focus, so the caret stays where the user types.
 */
export function WysiwygEditor({ documentId: id }: WysiwygEditorProps) {
  const { commands } = useAppServices();
  const zoom = useEditorStore((state) => state.zoom);
  const scrollRequest = useEditorStore((state) => state.scrollToLine);
  const fontFamily = useSettingsStore((state) => state.editor.fontFamily);
  const fontSize = useSettingsStore((state) => state.editor.fontSize);
  const lineHeight = useSettingsStore((state) => state.editor.lineHeight);
  const spellCheck = useSettingsStore((state) => state.editor.spellCheck);
  const path = useEditorStore((state) => state.files.find((file) => file.id === id)?.path ?? '');
  const scrollerRef = useRef<HTMLDivElement>(null);
  const rootRef = useRef<HTMLDivElement>(null);
  const blocksRef = useRef<BlockDocument | null>(null);
  const jumpTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useLayoutEffect(() => {
    const root = rootRef.current!;
    // A drawing changes the height of its group, also of one the web view skips.
    const diagrams = createDiagramScheduler(root, { drawn: (block) => blocks.measureGroupOf(block) });
    const blocks = new BlockDocument(root, (renderer ??= createRichRenderer()), BLOCKS_PER_GROUP, diagrams);
    blocksRef.current = blocks;
    const documentPath = () => documentOf(id)?.path ?? '';
    const hasFocus = () => root.contains(root.ownerDocument.activeElement);
    // The text the view stands for: what it showed last, or handed to the document last.
    let known = documentOf(id)?.content ?? '';
    blocks.show(known, documentPath());

    const currentText = () => {
      known = blocks.markdown();
      return known;
    };
    const caret = () => useEditorStore.getState().cursorPosition;
    const typed = () => commands.typed(id, () => ({ text: currentText(), selection: null }), caret());
    const surface = createRichSurface(blocks, {
      documentId: id,
      documentPath,
      typed,
      flushTyping: () => commands.typing.flush(),
      commit: (markdown) => {
        known = markdown;
        commands.setContent(markdown);
      },
    });
    const detach = commands.attachRichEditor({
      ...surface,
      showDocument: (markdown) => {
        known = markdown;
        surface.showDocument(markdown);
      },
    });

    const stopFollowing = useEditorStore.subscribe((state, previous) => {
      if (state.files === previous.files) return;
      const content = state.files.find((file) => file.id === id)?.content;
      if (content === undefined || content === known || hasFocus()) return;
      commands.typing.cancel(id);
      known = content;
      blocks.show(content, documentPath());
    });

    // A caret moved by typing is told to the store after a pause; one moved otherwise at once.
    let movedByTyping = false;
    let selectionTimer: ReturnType<typeof setTimeout> | undefined;
    const trackSelection = () => {
      clearTimeout(selectionTimer);
      selectionTimer = undefined;
      const selection = root.ownerDocument.getSelection();
      if (!selection) return;
      const range = selectionOffsets(root, selection);
      if (!range) return;
      useEditorStore.getState().setSelection(range, selection.toString());
    };
    const onInput = () => {
      movedByTyping = true;
      typed();
    };
    const structuralKey = createRichKeys(root, {
      typed: () => {
        movedByTyping = true;
        typed();
      },
      tabSize: () => useSettingsStore.getState().editor.tabSize,
    });
    const onKeyDown = (event: KeyboardEvent) => {
      // Undo and redo are the document's (the window's key handler runs them), never the web view's own.
      if (isUndoOrRedo(event)) {
        event.preventDefault();
        return;
      }
      structuralKey(event);
    };
    const stopFollowingLinks = followRichLinks(root, documentPath);
    const onSelectionChange = () => {
      const selection = root.ownerDocument.getSelection();
      if (selection && selection.rangeCount > 0 && root.contains(selection.anchorNode)) {
        layOutAround(blockGroups(root), selection.getRangeAt(0));
      }
      if (!hasFocus()) return;
      if (movedByTyping) {
        movedByTyping = false;
        clearTimeout(selectionTimer);
        selectionTimer = setTimeout(trackSelection, SELECTION_SETTLE_MS);
      } else {
        trackSelection();
      }
    };
    const onBlur = () => {
      // What leaves the view (a menu, the assistant) reads the selection from the store.
      if (selectionTimer !== undefined) trackSelection();
      commands.typing.flush();
    };
    // Groups off the screen keep the height they had at the width they were measured at.
    let width = root.clientWidth;
    const resized =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => {
            if (root.clientWidth === width) return;
            width = root.clientWidth;
            blocks.measureGroups();
          });
    resized?.observe(root);
    // An image takes its height when it loads, also in a group the web view skips.
    const onLoad = (event: Event) => blocks.measureGroupOf(event.target as Node);
    root.addEventListener('load', onLoad, true);
    root.addEventListener('input', onInput);
    root.addEventListener('keydown', onKeyDown);
    root.addEventListener('blur', onBlur);
    root.ownerDocument.addEventListener('selectionchange', onSelectionChange);
    root.focus();

    return () => {
      clearTimeout(selectionTimer);
      diagrams.close();
      resized?.disconnect();
      root.removeEventListener('load', onLoad, true);
      commands.typing.flush();
      root.removeEventListener('input', onInput);
      root.removeEventListener('keydown', onKeyDown);
      root.removeEventListener('blur', onBlur);
      root.ownerDocument.removeEventListener('selectionchange', onSelectionChange);
      stopFollowing();
      stopFollowingLinks();
      detach();
      blocksRef.current = null;
    };
  }, [commands, id]);

  // Another font changes the height of every group, also of those the web view skips.
  const measuredFont = useRef('');
  useEffect(() => {
    const font = `${fontFamily}|${fontSize}|${lineHeight}`;
    if (measuredFont.current !== '' && measuredFont.current !== font) blocksRef.current?.measureGroups();
    measuredFont.current = font;
  }, [fontFamily, fontSize, lineHeight]);

  // A line jump asked for by another panel.
  useEffect(() => {
    const root = rootRef.current;
    const scroller = scrollerRef.current;
    if (!scrollRequest || !root || !scroller) return;
    const content = documentOf(id)?.content ?? '';
    const jump = jumpRichToLine(scroller, root, content, scrollRequest);
    useEditorStore.getState().setScrollToLine(null);
    let frame = 0;
    if (jump.selectsLine) {
      frame = requestAnimationFrame(() => {
        if (root.contains(root.ownerDocument.activeElement)) selectShownLine(root, scrollRequest.line);
      });
    }
    clearTimeout(jumpTimer.current);
    jumpTimer.current = setTimeout(() => clearJumpMarks(root), JUMP_SELECTION_MS);
    return () => cancelAnimationFrame(frame);
  }, [scrollRequest, id]);

  useEffect(() => () => clearTimeout(jumpTimer.current), []);

  return (
    <div
      ref={scrollerRef}
      className="wysiwyg-view"
      data-testid="wysiwyg-view"
      {...{ [DOCUMENT_PATH_ATTRIBUTE]: path || undefined }}
    >
      <div
        ref={rootRef}
        className="wysiwyg-editor markdown-body"
        contentEditable
        suppressContentEditableWarning
        spellCheck={spellCheck}
        style={{ ...centredZoomStyle(zoom, RICH_COLUMN_REM), fontFamily, fontSize: `${fontSize}px`, lineHeight }}
      />
    </div>
  );
}
