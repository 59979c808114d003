import type { StoreApi } from 'zustand';
import type { DocumentService } from '../services/documentService';
import type { ShellClipboard } from '../services/shellClipboard';
import type { AiStore } from '../stores/aiStore';
import type { EditorStore } from '../stores/editorStore';
import type { FrameStore } from '../stores/frameStore';
import type { SearchStore } from '../stores/searchStore';
import type { EditorCommands } from './editing/editorCommands';

/**
 * Every user action that a menu entry, a button or a key reaches. Some are
 * performed by parts of the interface that come later (the editing commands,
 * the find panel, the search and AI panels, export and import); until such a
 * part registers its action, the entries and keys that reach it do nothing.
 */
export type ActionName =
  // documents
  | 'newFile'
  | 'openFile'
  | 'saveFile'
  | 'saveAs'
  | 'closeAllTabs'
  | 'closeOtherTabs'
  | 'closeUnmodifiedTabs'
  | 'reopenClosedTab'
  | 'nextTab'
  | 'previousTab'
  // history and clipboard
  | 'undo'
  | 'redo'
  | 'cut'
  | 'copy'
  | 'paste'
  | 'selectAll'
  // editing commands
  | 'bold'
  | 'italic'
  | 'strikethrough'
  | 'inlineCode'
  | 'link'
  | 'image'
  | 'heading1'
  | 'heading2'
  | 'heading3'
  | 'heading4'
  | 'heading5'
  | 'heading6'
  | 'paragraph'
  | 'headingUp'
  | 'headingDown'
  | 'quote'
  | 'orderedList'
  | 'unorderedList'
  | 'taskList'
  | 'toggleTaskStatus'
  | 'indentList'
  | 'formulaBlock'
  | 'codeBlock'
  | 'insertTable'
  | 'paragraphAbove'
  | 'paragraphBelow'
  | 'insertImage'
  // view
  | 'toggleSidebar'
  | 'toggleAiPanel'
  | 'toggleFocusMode'
  | 'toggleTypewriterMode'
  | 'zoomIn'
  | 'zoomOut'
  | 'resetZoom'
  | 'viewWysiwyg'
  | 'viewSource'
  | 'viewSplit'
  // panels and dialogs
  | 'find'
  | 'replace'
  | 'findInFiles'
  | 'replaceInFiles'
  | 'openImport'
  | 'toggleExportMenu'
  | 'exportPdf'
  | 'exportHtml'
  | 'showHelp'
  | 'showPreferences'
  | 'quickOpen'
  | 'showAbout';

/** What actions work on. */
export interface ActionContext {
  editor: StoreApi<EditorStore>;
  frame: StoreApi<FrameStore>;
  search: StoreApi<SearchStore>;
  ai: StoreApi<AiStore>;
  documents: DocumentService;
  commands: EditorCommands;
  clipboard: ShellClipboard;
}

export interface Action {
  name: ActionName;
  perform: (context: ActionContext) => unknown;
}
