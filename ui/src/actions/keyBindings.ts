import { SHORTCUTS } from './shortcuts';
import type { ActionName } from './types';

export interface KeyBinding {
  chord: string;
  action: ActionName;
  /** Stops the key from going further; every binding's default action is cancelled. */
  suppress: boolean;
}

const bind = (chord: string, action: ActionName, suppress = false): KeyBinding => ({ chord, action, suppress });

/**
 * What the window's keys do, tried in this order; only the first match runs.
 * Chords listed twice in `SHORTCUTS` therefore reach only the first of their
 * actions here: Ctrl+Shift+X strikes through (not a task list), Ctrl+0 makes a
 * paragraph (not zoom reset).
 */
export const KEY_BINDINGS: readonly KeyBinding[] = [
  bind(SHORTCUTS.NEW_FILE, 'newFile', true),
  bind(SHORTCUTS.OPEN_FILE, 'openFile', true),
  bind(SHORTCUTS.QUICK_OPEN, 'quickOpen', true),
  bind(SHORTCUTS.SAVE_FILE, 'saveFile'),
  bind(SHORTCUTS.SAVE_AS, 'saveAs'),
  bind(SHORTCUTS.REOPEN_CLOSED_TAB, 'reopenClosedTab', true),
  bind(SHORTCUTS.NEXT_TAB, 'nextTab', true),
  bind(SHORTCUTS.PREVIOUS_TAB, 'previousTab', true),
  bind('Ctrl+PageDown', 'nextTab', true),
  bind('Ctrl+PageUp', 'previousTab', true),
  bind(SHORTCUTS.UNDO, 'undo', true),
  bind(SHORTCUTS.REDO, 'redo', true),
  bind(SHORTCUTS.BOLD, 'bold'),
  bind(SHORTCUTS.ITALIC, 'italic'),
  bind(SHORTCUTS.STRIKETHROUGH, 'strikethrough'),
  bind(SHORTCUTS.CODE, 'inlineCode'),
  bind(SHORTCUTS.LINK, 'link'),
  bind(SHORTCUTS.IMAGE, 'image'),
  bind(SHORTCUTS.HEADING_1, 'heading1'),
  bind(SHORTCUTS.HEADING_2, 'heading2'),
  bind(SHORTCUTS.HEADING_3, 'heading3'),
  bind(SHORTCUTS.HEADING_4, 'heading4'),
  bind(SHORTCUTS.HEADING_5, 'heading5'),
  bind(SHORTCUTS.HEADING_6, 'heading6'),
  bind(SHORTCUTS.PARAGRAPH, 'paragraph'),
  bind(SHORTCUTS.HEADING_UP, 'headingUp'),
  bind(SHORTCUTS.HEADING_DOWN, 'headingDown'),
  bind(SHORTCUTS.QUOTE, 'quote'),
  bind(SHORTCUTS.ORDERED_LIST, 'orderedList'),
  bind(SHORTCUTS.UNORDERED_LIST, 'unorderedList'),
  bind(SHORTCUTS.FORMULA_BLOCK, 'formulaBlock'),
  bind(SHORTCUTS.CODE_BLOCK, 'codeBlock'),
  bind(SHORTCUTS.TOGGLE_SIDEBAR, 'toggleSidebar'),
  bind(SHORTCUTS.FOCUS_MODE, 'toggleFocusMode'),
  bind(SHORTCUTS.TYPEWRITER_MODE, 'toggleTypewriterMode'),
  // "=" carries "+" on most layouts, where "+" is typed with Shift; the keypad's "+" needs none.
  bind('Ctrl+=', 'zoomIn', true),
  bind(SHORTCUTS.ZOOM_IN, 'zoomIn', true),
  bind('Ctrl+Shift++', 'zoomIn', true),
  bind(SHORTCUTS.ZOOM_OUT, 'zoomOut', true),
  // The usage guide prints chords of its own for some actions; they work as printed too.
  bind('Ctrl+T', 'insertTable'),
  bind('Ctrl+Shift+O', 'orderedList'),
  bind('Ctrl+Shift+U', 'unorderedList'),
  bind('Ctrl+Shift+L', 'toggleSidebar'),
  bind('Ctrl+Shift+F', 'toggleFocusMode'),
  bind('Ctrl+Shift+=', 'zoomIn', true),
  bind('Ctrl+Shift+-', 'zoomOut', true),
  bind(SHORTCUTS.FIND, 'find', true),
  bind(SHORTCUTS.REPLACE, 'replace', true),
  bind(SHORTCUTS.EXPORT_PDF, 'exportPdf', true),
  bind(SHORTCUTS.EXPORT_HTML, 'exportHtml', true),
  bind(SHORTCUTS.PREFERENCES, 'showPreferences', true),
];
