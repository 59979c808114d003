import type { StoreApi } from 'zustand';
import { extractOutline } from '../services/markdown/outline';
import type { EditorStore } from '../stores/editorStore';

function activeText(state: EditorStore): string | null {
  return state.files.find((file) => file.id === state.activeFileId)?.content ?? null;
}

/**
 * Keeps `outline` that of the active document: computed again whenever its
 * text changes or another document becomes active, empty without one.
 * Yields the operation that stops following.
 */
export function followOutline(editor: StoreApi<EditorStore>): () => void {
  let shown: string | null = null;
  const update = (state: EditorStore) => {
    const text = activeText(state);
    if (text === shown) return;
    shown = text;
    editor.getState().setOutline(text === null ? [] : extractOutline(text));
  };
  update(editor.getState());
  return editor.subscribe(update);
}
