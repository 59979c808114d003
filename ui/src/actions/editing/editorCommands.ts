import type { StoreApi } from 'zustand';
import { invoke } from '../../services/native';
import type { ShellFiles } from '../../services/shellFiles';
import type { CaretChange, EditorStore, OpenDocument, TextRange } from '../../stores/editorStore';
import { useToastStore } from '../../stores/toastStore';
import type { EditingSurface, RichEditor, SourceField } from './editingSurfaces';
import { IMAGE_DIALOG_FILTERS, imageMarkdown } from './imageInsertion';
import { createPictureFiles, pictureName, type Picture, type PictureFiles } from './pictureFiles';
import * as rules from './sourceTextRules';
import type { TextState } from './sourceTextRules';
import { createTypingBuffer, type FieldSnapshot } from './typingBuffer';

export interface EditorCommandsDependencies {
  editor: StoreApi<EditorStore>;
  /** The open dialog and file reads, for pictures. */
  files: Pick<ShellFiles, 'showOpenDialog' | 'readFile'>;
  /** Where inserted pictures are put (by the core's commands when not given). */
  pictures?: PictureFiles;
  /** Tells the user that a picture could not be inserted, and why. */
  onPictureFailure?: (reason: string) => void;
}

type SourceRule = (state: TextState) => TextState;
type RichForm = (editor: RichEditor) => void;

/**
 * The editing operations on the active document. Each one acts on the view
 * the user edits in: the rich view in the rich mode once it is attached,
 * otherwise the source field, otherwise the document's text with the
 * caret kept in the store.
 */
export function createEditorCommands({
  editor,
  files,
  pictures = createPictureFiles({ invoke, readFile: files.readFile }),
  onPictureFailure = (reason) => useToastStore.getState().addToast(`插入图片失败: ${reason}`, 'error'),
}: EditorCommandsDependencies) {
  let sourceField: SourceField | null = null;
  let richEditor: RichEditor | null = null;

  const activeDocument = (): OpenDocument | undefined => {
    const { files: documents, activeFileId } = editor.getState();
    return documents.find((document) => document.id === activeFileId);
  };

  /** A document's new text, one undo step (the outline follows the active document's text by itself). */
  function pushText(documentId: string, text: string, caret?: CaretChange): void {
    editor.getState().updateFileContent(documentId, text, caret);
  }

  const typing = createTypingBuffer({
    contentOf: (documentId) => editor.getState().files.find((document) => document.id === documentId)?.content,
    push: pushText,
  });

  /** The view that the commands act on now, if any is attached for the active document. */
  function surface(): EditingSurface | null {
    const document = activeDocument();
    if (!document) return null;
    if (editor.getState().viewMode === 'wysiwyg' && richEditor?.documentId === document.id) return richEditor;
    if (sourceField?.documentId === document.id) return sourceField;
    return null;
  }

  const sourceSurface = (): SourceField | null => {
    const current = surface();
    return current?.kind === 'source' ? current : null;
  };

  /** The text and selection the source-text rules work on. */
  function sourceState(document: OpenDocument, field: SourceField | null): TextState {
    if (field) return { text: field.text(), selection: field.selection() };
    const { cursorPosition } = editor.getState();
    const clamp = (at: number) => Math.min(Math.max(at, 0), document.content.length);
    return {
      text: document.content,
      selection: cursorPosition ? { start: clamp(cursorPosition.start), end: clamp(cursorPosition.end) } : { start: 0, end: 0 },
    };
  }

  /** Rebuilds the source text with `rule`; pending typing first becomes its own undo step. */
  function applyRule(rule: SourceRule): void {
    const document = activeDocument();
    if (!document) return;
    typing.flush();
    const field = sourceSurface();
    const before = sourceState(activeDocument()!, field);
    const after = rule(before);
    if (field) {
      field.replaceText(after.text, after.selection);
      field.focus();
    } else {
      editor.getState().setSelection(after.selection, after.text.slice(after.selection.start, after.selection.end));
    }
    if (after.text !== before.text) pushText(document.id, after.text, { before: before.selection, after: after.selection });
  }

  /** A command with a source-text form and a rich form; the rich form acts only on a selection in the rich view. */
  const command =
    (rule: SourceRule, rich: RichForm) =>
    (): void => {
      const current = surface();
      if (current?.kind === 'rich') {
        if (current.hasSelection()) rich(current);
        return;
      }
      applyRule(rule);
    };

  function stepHistory(direction: 'undo' | 'redo'): void {
    const before = activeDocument();
    if (!before) return;
    typing.flush();
    // The caret of the step is taken before the step: the view, following the new text, moves the store's caret.
    const { undoStack, redoStack } = editor.getState();
    const step = (direction === 'undo' ? undoStack : redoStack)[before.id]?.at(-1);
    if (!step) return;
    const caret = direction === 'undo' ? step.before : step.after;
    editor.getState()[direction]();
    const document = activeDocument()!;
    const current = surface();
    if (current?.kind === 'rich') current.showDocument(document.content);
    if (current?.kind === 'source') current.replaceText(document.content, caret ?? undefined);
  }

  /**
   * Puts pictures in at the caret, each on a line of its own after the first:
   * a saved document links to copies in its "assets" folder, an untitled one
   * holds them as data URLs. The first is described by the text before the
   * caret on its line, the others by their file names.
   */
  async function insertPictures(list: Picture[]): Promise<void> {
    const document = activeDocument();
    if (!document || list.length === 0) return;
    const links: { name: string; link: string }[] = [];
    for (const picture of list) {
      try {
        links.push({ name: pictureName(picture), link: await pictures.linkFor(picture, document.path) });
      } catch (error) {
        console.error('Failed to insert image:', error);
        onPictureFailure(error instanceof Error ? error.message : String(error));
      }
    }
    // The user may have moved to another document meanwhile: its pictures are not this one's.
    if (links.length === 0 || activeDocument()?.id !== document.id) return;
    const current = surface();
    if (current?.kind === 'rich') {
      if (current.hasSelection()) links.forEach(({ name, link }) => current.insertImage(link, name));
      return;
    }
    if (current?.kind !== 'source') return;
    const untitledLine = { text: '', selection: { start: 0, end: 0 } };
    applyRule((state) =>
      rules.insertText(
        state,
        links.map(({ name, link }, index) => imageMarkdown(index === 0 ? state : untitledLine, name, link)).join('\n'),
      ),
    );
  }

  async function insertImage(): Promise<void> {
    if (!activeDocument()) return;
    const path = await files.showOpenDialog({ filters: IMAGE_DIALOG_FILTERS });
    if (path) await insertPictures([{ path }]);
  }

  return {
    /** The pending push of typed text. */
    typing,

    /** The source field of the active document tells the commands it exists; yields the detach operation. */
    attachSourceField(field: SourceField): () => void {
      sourceField = field;
      return () => {
        if (sourceField === field) sourceField = null;
      };
    },

    attachRichEditor(rich: RichEditor): () => void {
      richEditor = rich;
      return () => {
        if (richEditor === rich) richEditor = null;
      };
    },

    surface,

    /** Typing in a field: the text reaches the document after a pause. */
    typed(documentId: string, read: () => FieldSnapshot, caretBefore: TextRange | null): void {
      typing.typed(documentId, read, caretBefore);
    },

    getContent(): string {
      const field = sourceSurface();
      return field ? field.text() : (activeDocument()?.content ?? '');
    },

    /**
     * Rebuilds the active document's source text and selection with `rule`,
     * one undo step, shown in the source field when there is one.
     */
    changeSourceText: applyRule,

    setContent(text: string, caret?: CaretChange): void {
      const document = activeDocument();
      if (document) pushText(document.id, text, caret);
    },

    insertText: (text: string) => command((state) => rules.insertText(state, text), (rich) => rich.replaceSelection(text))(),
    wrapSelection: (prefix: string, suffix = prefix) =>
      command((state) => rules.wrapSelection(state, prefix, suffix), (rich) => rich.wrapSelection(prefix, suffix))(),
    setHeading: (level: number) =>
      command((state) => rules.setHeading(state, level), (rich) => rich.setHeading(level))(),
    increaseHeadingLevel: command(rules.increaseHeadingLevel, (rich) => rich.increaseHeadingLevel()),
    decreaseHeadingLevel: command(rules.decreaseHeadingLevel, (rich) => rich.decreaseHeadingLevel()),
    insertTable: command(rules.insertTable, (rich) => rich.insertTable()),
    insertFormulaBlock: command(rules.insertFormulaBlock, (rich) => rich.insertFormulaBlock()),
    insertCodeBlock: command(rules.insertCodeBlock, (rich) => rich.insertCodeBlock()),
    insertQuote: command(rules.toggleQuote, (rich) => rich.insertQuote()),
    insertOrderedList: command(rules.toggleOrderedList, (rich) => rich.insertOrderedList()),
    insertUnorderedList: command(rules.toggleUnorderedList, (rich) => rich.insertUnorderedList()),
    insertTaskList: command(rules.toggleTaskList, (rich) => rich.insertTaskList()),
    toggleTaskStatus: command(rules.toggleTaskStatus, (rich) => rich.toggleTaskStatus()),
    indentList: command(rules.indentList, (rich) => rich.indentList()),
    insertParagraphAbove: command(rules.insertParagraphAbove, (rich) => rich.insertParagraphAbove()),
    insertParagraphBelow: command(rules.insertParagraphBelow, (rich) => rich.insertParagraphBelow()),
    insertImage,
    insertPictures,

    /** The store's undo; pending typing is pushed first, so it is what gets undone. */
    undo: () => stepHistory('undo'),
    redo: () => stepHistory('redo'),

    /** The selected text of the view the commands act on, empty without one. */
    selectedText(): string {
      const current = surface();
      if (current?.kind === 'rich') return current.selectedText();
      if (!current) return '';
      const { start, end } = current.selection();
      return current.text().slice(start, end);
    },

    selectAll(): void {
      const current = surface();
      current?.selectAll();
      current?.focus();
    },

    /** Gives the focus back to the view the commands act on, its selection kept. */
    focusEditor(): void {
      surface()?.focus();
    },

    updateCursorPosition(): void {
      const field = sourceSurface();
      if (!field) return;
      const selection = field.selection();
      editor.getState().setSelection(selection, field.text().slice(selection.start, selection.end));
    },
  };
}

export type EditorCommands = ReturnType<typeof createEditorCommands>;
