import type { KeyBinding } from '@codemirror/view';
import type { EditorView } from '@codemirror/view';
import {
  continueList,
  indentCode,
  indentListItem,
  outdentCode,
  outdentListItem,
  type TextState,
} from '../../../actions/editing/sourceTextRules';
import { textChange } from '../../../actions/editing/textChange';

/** A key's rule on the field's text and selection, applied as typing when it has something to say. */
function byRule(rule: (state: TextState) => TextState | null) {
  return (view: EditorView): boolean => {
    const { from, to } = view.state.selection.main;
    const text = view.state.doc.toString();
    const next = rule({ text, selection: { start: from, end: to } });
    if (!next) return false;
    const change = textChange(text, next.text);
    view.dispatch({
      changes: change.from === change.to && change.insert === '' ? [] : change,
      selection: { anchor: next.selection.start, head: next.selection.end },
      scrollIntoView: true,
      userEvent: 'input',
    });
    return true;
  };
}

/**
 * Enter continues a list (and ends it on an empty item); Tab and Shift+Tab
 * move a list item in and out, or indent a line of code. Elsewhere Tab is
 * left to the window, where it moves the focus.
 */
export function listKeymap(tabSize: () => number): KeyBinding[] {
  return [
    { key: 'Enter', run: byRule(continueList) },
    {
      key: 'Tab',
      run: byRule((state) => indentListItem(state) ?? indentCode(state, tabSize())),
      shift: byRule((state) => outdentListItem(state) ?? outdentCode(state, tabSize())),
    },
  ];
}
