import type { StoreApi } from 'zustand';
import type { EditingSurface } from '../../actions/editing/editingSurfaces';
import { jumpOffset } from '../../components/editor/lineJump';
import type { EditorState, EditorStore, TextRange } from '../../stores/editorStore';

export interface ViewPlacesDependencies {
  editor: StoreApi<EditorStore>;
  /** The editing view shown, if any. */
  surface: () => EditingSurface | null;
  /** Runs `step` once the page has laid out what it just changed. */
  afterLayout?: (step: () => void) => void;
}

/** 1-based line of an offset. */
function lineAt(text: string, offset: number): number {
  let line = 1;
  for (let index = text.indexOf('\n'); index !== -1 && index < offset; index = text.indexOf('\n', index + 1)) line += 1;
  return line;
}

/**
 * Where each open document's caret was, and putting it back: a document
 * brought back (from the last run, or a closed tab) shows its caret again the
 * next time its tab is shown. The source field takes the caret itself and
 * scrolls to it; the rich view is asked to bring the caret's line into view.
 */
export function createViewPlaces({ editor, surface, afterLayout = (step) => setTimeout(step, 0) }: ViewPlacesDependencies) {
  const carets = new Map<string, TextRange>();
  /** Carets to put back once their document is shown. */
  const waiting = new Map<string, TextRange>();

  function showInSource(id: string, caret: TextRange): boolean {
    const field = surface();
    if (field?.kind !== 'source' || field.documentId !== id) return false;
    waiting.delete(id);
    afterLayout(() => {
      if (field !== surface()) return;
      const length = field.text().length;
      const placed = { start: Math.min(caret.start, length), end: Math.min(caret.end, length) };
      field.select(placed);
      field.scrollLineTo(placed.start, Math.round(jumpOffset(field.geometry().visibleHeight)));
    });
    return true;
  }

  function showInRichView(id: string, caret: TextRange): void {
    const state = editor.getState();
    const document = state.files.find((file) => file.id === id);
    if (!document) return;
    waiting.delete(id);
    const line = lineAt(document.content, caret.start);
    // A document opens at its top already.
    if (line > 1) state.setScrollToLine({ line, seq: (state.scrollToLine?.seq ?? 0) + 1 });
  }

  /** Puts back the caret of the document just shown, when one waits for it. */
  function show(state: EditorState): void {
    const id = state.activeFileId;
    const caret = id === null ? undefined : waiting.get(id);
    if (id === null || !caret) return;
    if (state.viewMode === 'wysiwyg') showInRichView(id, caret);
    // The source field is made when its tab is shown; it tells its first selection, then takes the caret.
    else showInSource(id, caret);
  }

  /** Follows the editor store: the active document's caret, and documents being shown. */
  function observe(state: EditorState, previous: EditorState): void {
    if (state.activeFileId !== previous.activeFileId) {
      // Another store change must not start inside this one.
      if (state.activeFileId !== null && waiting.has(state.activeFileId)) queueMicrotask(() => show(editor.getState()));
      return;
    }
    if (state.cursorPosition === previous.cursorPosition || state.activeFileId === null) return;
    if (waiting.has(state.activeFileId)) {
      show(state);
      return;
    }
    if (state.cursorPosition) carets.set(state.activeFileId, state.cursorPosition);
  }

  /** Gives a document brought back its caret, shown now when it is the active one. */
  function place(id: string, caret: TextRange): void {
    carets.set(id, caret);
    waiting.set(id, caret);
    if (editor.getState().activeFileId === id) show(editor.getState());
  }

  return {
    observe,
    place,
    caretOf: (id: string): TextRange | null => carets.get(id) ?? null,
    forget: (id: string) => {
      carets.delete(id);
      waiting.delete(id);
    },
  };
}

export type ViewPlaces = ReturnType<typeof createViewPlaces>;
