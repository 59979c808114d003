import type { SourceField } from '../actions/editing/editingSurfaces';
import type { EditorCommands } from '../actions/editing/editorCommands';
import type { TextRange } from '../stores/editorStore';

/**
 * A source field without a page: it holds a text and a selection, and
 * typing into it reaches the commands the way the real field's does.
 */
export function createFakeSourceField(commands: EditorCommands, documentId: string, initialText: string) {
  let text = initialText;
  let selection: TextRange = { start: 0, end: 0 };
  let focused = false;
  const revealed: { offset: number; linesAbove: number }[] = [];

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
      text = next;
      selection = nextSelection ?? { start: Math.min(selection.start, text.length), end: Math.min(selection.end, text.length) };
    },
    select(range) {
      selection = range;
    },
    revealOffset(offset, linesAbove) {
      revealed.push({ offset, linesAbove });
    },
  };
  const detach = commands.attachSourceField(field);

  return {
    field,
    detach,
    revealed,
    /** Puts the caret (or a selection) somewhere, as a click would. */
    select(start: number, end = start) {
      selection = { start, end };
    },
    /** Types at the caret, replacing the selection, as the user would. */
    type(typed: string) {
      const before = selection;
      text = text.slice(0, selection.start) + typed + text.slice(selection.end);
      const at = before.start + typed.length;
      selection = { start: at, end: at };
      commands.typed(documentId, () => ({ text, selection }), before);
    },
  };
}
