import type { StoreApi } from 'zustand';
import type { SourceField } from '../actions/editing/editingSurfaces';
import type { EditorCommands } from '../actions/editing/editorCommands';
import { followDocumentText } from '../actions/editing/followDocument';
import { mapOffset, textChange } from '../actions/editing/textChange';
import type { EditorStore, TextRange } from '../stores/editorStore';

/**
 * A source field without a page, wired as the real one is: typing reaches
 * the commands, every change of its selection reaches the store, and it
 * follows its document's text when that changes from elsewhere, moving the
 * caret with the change.
 */
export function createFakeSourceField(commands: EditorCommands, editor: StoreApi<EditorStore>, documentId: string) {
  let text = editor.getState().files.find((file) => file.id === documentId)?.content ?? '';
  let selection: TextRange = { start: 0, end: 0 };
  let focused = false;
  const scrolled: { offset: number; below: number }[] = [];
  let findMatch: TextRange | null = null;

  function setSelection(range: TextRange): void {
    selection = range;
    editor.getState().setSelection(range, text.slice(range.start, range.end));
  }

  const field: SourceField = {
    kind: 'source',
    documentId,
    text: () => text,
    selection: () => selection,
    hasFocus: () => focused,
    focus: () => {
      focused = true;
    },
    replaceText(next, nextSelection) {
      const change = textChange(text, next);
      text = next;
      setSelection(nextSelection ?? { start: mapOffset(selection.start, change), end: mapOffset(selection.end, change) });
    },
    select: setSelection,
    selectAll() {
      setSelection({ start: 0, end: text.length });
    },
    scrollLineTo(offset, below) {
      scrolled.push({ offset, below });
      return Math.max(0, (field.lineColumn(offset).line - 1) * 20 - below);
    },
    geometry: () => ({ rowHeight: 20, visibleHeight: 400 }),
    markFindMatch(range) {
      findMatch = range;
    },
    lineColumn(offset) {
      const before = text.slice(0, offset).split('\n');
      return { line: before.length, column: before.at(-1)!.length + 1 };
    },
  };
  const detach = commands.attachSourceField(field);
  const stopFollowing = followDocumentText(editor, commands.typing, field);

  return {
    field,
    scrolled,
    findMatch: () => findMatch,
    remove() {
      stopFollowing();
      detach();
    },
    /** Puts the caret (or a selection) somewhere, as a click would. */
    select(start: number, end = start) {
      setSelection({ start, end });
    },
    /** Types at the caret, replacing the selection, as the user would. */
    type(typed: string) {
      const before = selection;
      text = text.slice(0, selection.start) + typed + text.slice(selection.end);
      const at = before.start + typed.length;
      setSelection({ start: at, end: at });
      commands.typed(documentId, () => ({ text, selection }), before);
    },
  };
}
