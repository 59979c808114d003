import { insertNewline, standardKeymap } from '@codemirror/commands';
import { Annotation, Compartment, EditorSelection, EditorState, StateEffect, StateField, type Extension } from '@codemirror/state';
import { Decoration, EditorView, keymap, lineNumbers, placeholder } from '@codemirror/view';
import { listKeymap } from './listKeys';
import type { SourceField } from '../../../actions/editing/editingSurfaces';
import { textChange } from '../../../actions/editing/textChange';
import type { FieldSnapshot } from '../../../actions/editing/typingBuffer';
import { KEY_BINDINGS } from '../../../actions/keyBindings';
import { createBindingMatcher } from '../../../actions/keyHandler';
import type { TextRange } from '../../../stores/editorStore';
import { pageStyleNonce } from '../../../services/pageStyleNonce';

export interface SourceViewSettings {
  /** The field's name for assistive technology: the document's name. */
  label: string;
  fontFamily: string;
  fontSize: number;
  lineHeight: number;
  spellCheck: boolean;
  showLineNumbers: boolean;
  /** Per cent. */
  zoom: number;
}

export interface SourceViewEvents {
  /** The user changed the text; `caretBefore` is the selection before the change. */
  typed(read: () => FieldSnapshot, caretBefore: TextRange): void;
  /** The text changed, typed or not. */
  textChanged(): void;
  selectionChanged(range: TextRange, selectedText: string): void;
  blurred(): void;
}

export const PLACEHOLDER = '开始输入 Markdown 内容...';

/** Marks changes made by the program (commands, undo, another view), which are not typing. */
const fromOutside = Annotation.define<boolean>();

/** The find panel's current match, drawn over the text while the panel shows it. */
const setFindMatch = StateEffect.define<TextRange | null>();
const findMatch = StateField.define({
  create: () => Decoration.none,
  update(marks, transaction) {
    let next = marks.map(transaction.changes);
    for (const effect of transaction.effects) {
      if (!effect.is(setFindMatch)) continue;
      const range = effect.value;
      next = range && range.end > range.start ? Decoration.set([Decoration.mark({ class: 'cm-find-match' }).range(range.start, range.end)]) : Decoration.none;
    }
    return next;
  },
  provide: (field) => EditorView.decorations.from(field),
});

const appChord = createBindingMatcher(KEY_BINDINGS);

/** The gutter is as wide as the longest line number and one more character, three at least. */
const gutterWidth = EditorView.editorAttributes.compute(['doc'], (state) => ({
  style: `--source-gutter-chars: ${Math.max(3, String(state.doc.lines).length + 1)}`,
}));

function displayAttributes({ fontFamily, fontSize, lineHeight, zoom }: SourceViewSettings): Extension {
  // The zoom scales the font and the padding, so the text is laid out (and wrapped) at its shown size.
  return EditorView.editorAttributes.of({
    style: [
      `--source-font-family: ${fontFamily}`,
      `--source-font-size: ${(fontSize * zoom) / 100}px`,
      `--source-line-height: ${lineHeight}`,
      `--source-zoom: ${zoom / 100}`,
    ].join('; '),
  });
}

const contentAttributes = (spellCheck: boolean, label: string) =>
  EditorView.contentAttributes.of({ spellcheck: String(spellCheck), 'aria-label': label, 'aria-multiline': 'true' });

/**
 * The Markdown text field: only the lines in view are in the page, so a
 * long document costs no more per key than a short one. It keeps no history
 * of its own: undo and redo are the document's.
 */
export function createSourceView(
  parent: HTMLElement,
  options: { text: string; settings: SourceViewSettings; events: SourceViewEvents; tabSize: () => number },
) {
  const { events } = options;
  const display = new Compartment();
  const gutter = new Compartment();
  const content = new Compartment();
  let settings = options.settings;

  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: options.text,
      extensions: [
        EditorView.cspNonce.of(pageStyleNonce()),
        EditorView.lineWrapping,
        placeholder(PLACEHOLDER),
        gutterWidth,
        display.of(displayAttributes(settings)),
        gutter.of(settings.showLineNumbers ? lineNumbers() : []),
        content.of(contentAttributes(settings.spellCheck, settings.label)),
        findMatch,
        keymap.of([...listKeymap(() => options.tabSize()), { key: 'Enter', run: insertNewline }, ...standardKeymap]),
        EditorView.domEventHandlers({
          // The window's own chords (bold, headings, undo…) are the program's: the web view must
          // not apply its own editing to them. The window's key handler still sees them.
          keydown: (event) => {
            if (!appChord(event)) return false;
            event.preventDefault();
            return true;
          },
          blur: () => {
            events.blurred();
            return false;
          },
        }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) {
            if (update.transactions.some((transaction) => transaction.docChanged && !transaction.annotation(fromOutside))) {
              const before = update.startState.selection.main;
              events.typed(snapshot, { start: before.from, end: before.to });
            }
            events.textChanged();
          }
          if (update.docChanged || update.selectionSet) {
            const { from, to } = update.state.selection.main;
            events.selectionChanged({ start: from, end: to }, update.state.sliceDoc(from, to));
          }
        }),
      ],
    }),
  });

  function snapshot(): FieldSnapshot {
    const { from, to } = view.state.selection.main;
    return { text: view.state.doc.toString(), selection: { start: from, end: to } };
  }

  const clamp = (range: TextRange) => {
    const length = view.state.doc.length;
    return EditorSelection.single(Math.min(range.start, length), Math.min(range.end, length));
  };

  function replaceText(text: string, selection?: TextRange): void {
    const change = textChange(view.state.doc.toString(), text);
    view.dispatch({
      changes: change.from === change.to && change.insert === '' ? [] : change,
      selection: selection && EditorSelection.single(Math.min(selection.start, text.length), Math.min(selection.end, text.length)),
      annotations: fromOutside.of(true),
    });
  }

  /** Scrolls so that the line holding `offset` starts `below` pixels under the top of the view; yields that position. */
  function scrollLineTo(offset: number, below: number): number {
    const at = Math.min(Math.max(offset, 0), view.state.doc.length);
    const top = Math.max(0, Math.round(view.lineBlockAt(at).top - below));
    view.dispatch({ effects: EditorView.scrollIntoView(at, { y: 'start', yMargin: below }) });
    return top;
  }

  function field(documentId: string): SourceField {
    return {
      kind: 'source',
      documentId,
      text: () => view.state.doc.toString(),
      selection: () => {
        const { from, to } = view.state.selection.main;
        return { start: from, end: to };
      },
      hasFocus: () => view.hasFocus,
      focus: () => view.focus(),
      replaceText,
      select: (range) => view.dispatch({ selection: clamp(range) }),
      selectAll: () => view.dispatch({ selection: EditorSelection.single(0, view.state.doc.length) }),
      scrollLineTo,
      geometry: () => ({ rowHeight: view.defaultLineHeight, visibleHeight: view.scrollDOM.clientHeight }),
      markFindMatch: (range) => view.dispatch({ effects: setFindMatch.of(range) }),
      lineColumn: (offset) => {
        const line = view.state.doc.lineAt(Math.min(offset, view.state.doc.length));
        return { line: line.number, column: offset - line.from + 1 };
      },
    };
  }

  return {
    view,
    field,
    configure(next: SourceViewSettings): void {
      const effects = [];
      if (next.fontFamily !== settings.fontFamily || next.fontSize !== settings.fontSize || next.lineHeight !== settings.lineHeight || next.zoom !== settings.zoom) {
        effects.push(display.reconfigure(displayAttributes(next)));
      }
      if (next.showLineNumbers !== settings.showLineNumbers) effects.push(gutter.reconfigure(next.showLineNumbers ? lineNumbers() : []));
      if (next.spellCheck !== settings.spellCheck || next.label !== settings.label) {
        effects.push(content.reconfigure(contentAttributes(next.spellCheck, next.label)));
      }
      settings = next;
      if (effects.length > 0) view.dispatch({ effects });
    },
    destroy: () => view.destroy(),
  };
}

export type SourceView = ReturnType<typeof createSourceView>;
