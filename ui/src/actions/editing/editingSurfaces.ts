// The editing views that the editing commands act on. A view attaches itself
// while it exists; the commands pick one by the view mode and by which views
// are attached, never by looking for elements in the page.
import type { TextRange } from '../../stores/editorStore';
import type { FindOptions } from './findMatches';

/** The Markdown text field of the source and split views. */
export interface SourceField {
  readonly kind: 'source';
  /** The document it shows. */
  readonly documentId: string;
  text(): string;
  selection(): TextRange;
  hasFocus(): boolean;
  focus(): void;
  /**
   * Shows `text`, changing only the part that differs, as a change from
   * outside (not typing); puts the selection when one is given.
   */
  replaceText(text: string, selection?: TextRange): void;
  select(range: TextRange): void;
  selectAll(): void;
  /** Scrolls so that the line holding `offset` starts `below` pixels under the top of the view; yields that scroll position. */
  scrollLineTo(offset: number, below: number): number;
  /** The height of one row of text and of the visible part of the view, in pixels as shown. */
  geometry(): { rowHeight: number; visibleHeight: number };
  /** Marks the find panel's current match in the text, or no match. */
  markFindMatch(range: TextRange | null): void;
  /** The 1-based line and column of an offset. */
  lineColumn(offset: number): { line: number; column: number };
}

/**
 * The rich view's forms of the editing commands. Each acts on the rich view
 * only while it holds a selection (`hasSelection`); otherwise it changes
 * nothing. After changing its content, the rich view gives the converted
 * Markdown to the document itself.
 */
export interface RichEditor {
  readonly kind: 'rich';
  readonly documentId: string;
  hasSelection(): boolean;
  focus(): void;
  selectedText(): string;
  /** Replaces the selection's contents by plain text, caret after it. */
  replaceSelection(text: string): void;
  selectAll(): void;
  /** Shows the document's text anew, after an undo or redo. */
  showDocument(markdown: string): void;
  wrapSelection(prefix: string, suffix: string): void;
  setHeading(level: number): void;
  increaseHeadingLevel(): void;
  decreaseHeadingLevel(): void;
  insertTable(): void;
  insertFormulaBlock(): void;
  insertCodeBlock(): void;
  insertQuote(): void;
  insertOrderedList(): void;
  insertUnorderedList(): void;
  insertTaskList(): void;
  toggleTaskStatus(): void;
  indentList(): void;
  insertParagraphAbove(): void;
  insertParagraphBelow(): void;
  /** The editable element, for changes made from outside the view (a reply of the AI panel put in). */
  readonly element: HTMLElement;
  /** Runs `change` on the element, then the document takes the element's Markdown at once, one undo step. */
  changePage(change: () => void): void;
  /** A picture at the caret: its address as the Markdown writes it (a relative path or a data URL), described by `fileName`. */
  insertImage(src: string, fileName: string): void;
  /**
   * Marks the `index`-th occurrence of `query` in the view's own text and
   * scrolls to it, leaving the selection and the focus where they are.
   */
  showFindMatch(index: number, query: string, options: FindOptions): void;
  /** Removes the find mark; with `select`, the match it marked becomes the selection. */
  clearFindMatch(select: boolean): void;
  /** The 1-based line and column of the caret in the Markdown text (the last known while the selection is elsewhere). */
  caretPlace(): { line: number; column: number } | null;
}

export type EditingSurface = SourceField | RichEditor;
