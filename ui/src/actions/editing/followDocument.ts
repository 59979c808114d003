import type { StoreApi } from 'zustand';
import type { EditorStore } from '../../stores/editorStore';
import type { SourceField } from './editingSurfaces';
import type { TypingBuffer } from './typingBuffer';

/**
 * Keeps a source field showing its document when the document's text
 * changes from elsewhere (a command, undo, replace): the field takes the new
 * text, and typing still pending there, which the new text overrides, is
 * forgotten. Yields the operation that stops following.
 */
export function followDocumentText(editor: StoreApi<EditorStore>, typing: TypingBuffer, field: SourceField): () => void {
  const { documentId } = field;
  return editor.subscribe((state, previous) => {
    if (state.files === previous.files) return;
    const now = state.files.find((file) => file.id === documentId);
    const before = previous.files.find((file) => file.id === documentId);
    if (!now || now.content === before?.content || now.content === field.text()) return;
    typing.cancel(documentId);
    field.replaceText(now.content);
  });
}
