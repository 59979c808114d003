// The editing commands as changes of Markdown text: each takes the text and
// its selection and yields the new text and where the caret goes.
import type { TextRange } from '../../stores/editorStore';

export interface TextState {
  text: string;
  selection: TextRange;
}

/** The line holding the selection's start, without its line break. */
export function caretLine(text: string, at: number): TextRange {
  const start = text.lastIndexOf('\n', at - 1) + 1;
  const next = text.indexOf('\n', at);
  return { start, end: next === -1 ? text.length : next };
}

const caret = (at: number): TextRange => ({ start: at, end: at });

export function insertText({ text, selection }: TextState, inserted: string): TextState {
  const { start, end } = selection;
  return { text: text.slice(0, start) + inserted + text.slice(end), selection: caret(start + inserted.length) };
}

/** With nothing selected the caret lands between the marks; a selection stays selected inside them. */
export function wrapSelection({ text, selection }: TextState, prefix: string, suffix = prefix): TextState {
  const { start, end } = selection;
  const wrapped = text.slice(0, start) + prefix + text.slice(start, end) + suffix + text.slice(end);
  return { text: wrapped, selection: { start: start + prefix.length, end: end + prefix.length } };
}

/**
 * Replaces the start of the caret's line that `pattern` (anchored at the
 * line start) matches, or the empty start when nothing matches, by what
 * `replace` makes of the match. Offsets after the change move with the text;
 * offsets inside the replaced part go to its end. Null when `replace` keeps
 * the line as it is.
 */
function rewriteLineStart(
  state: TextState,
  pattern: RegExp,
  replace: (match: string | null) => string | null,
): TextState | null {
  const { text, selection } = state;
  const line = caretLine(text, selection.start);
  const match = pattern.exec(text.slice(line.start, line.end))?.[0] ?? null;
  const replacement = replace(match);
  if (replacement === null) return null;
  const removed = match?.length ?? 0;
  const delta = replacement.length - removed;
  const moved = (at: number) =>
    at < line.start ? at : at <= line.start + removed ? line.start + replacement.length : at + delta;
  return {
    text: text.slice(0, line.start) + replacement + text.slice(line.start + removed),
    selection: { start: moved(selection.start), end: moved(selection.end) },
  };
}

const unchanged = (state: TextState, result: TextState | null): TextState => result ?? state;

/**
 * The caret's line as a heading of `level`, or a plain line for 0: leading
 * "#" signs and the whitespace after them give way to `level` signs and a
 * blank. The caret goes to the end of the line.
 */
export function setHeading(state: TextState, level: number): TextState {
  const result = rewriteLineStart(state, /^#+\s*/, (marks) => {
    if (level > 0) return `${'#'.repeat(level)} `;
    return marks === null ? null : '';
  });
  const { text } = result ?? state;
  return { text, selection: caret(caretLine(text, (result ?? state).selection.start).end) };
}

/** "## x" becomes "# x"; a line without "#" becomes a level-1 heading; "# x" stays. */
export function increaseHeadingLevel(state: TextState): TextState {
  return unchanged(
    state,
    rewriteLineStart(state, /^#*/, (marks) => {
      if (marks === '') return '# ';
      return marks!.length >= 2 ? marks!.slice(1) : null;
    }),
  );
}

/** One to five leading "#" get one more, with or without a blank after them; other lines stay. */
export function decreaseHeadingLevel(state: TextState): TextState {
  return unchanged(
    state,
    rewriteLineStart(state, /^#*/, (marks) => (marks!.length >= 1 && marks!.length <= 5 ? `#${marks}` : null)),
  );
}

export const TABLE_TEMPLATE =
  '\n| Header 1 | Header 2 | Header 3 |\n|----------|----------|----------|\n| Cell 1   | Cell 2   | Cell 3   |\n';

export const insertTable = (state: TextState) => insertText(state, TABLE_TEMPLATE);
export const insertFormulaBlock = (state: TextState) => wrapSelection(state, '$$\n', '\n$$');
export const insertCodeBlock = (state: TextState) => wrapSelection(state, '```\n', '\n```');

/** "> " and the whitespace after ">" go; any other line gets "> ". */
export function toggleQuote(state: TextState): TextState {
  return unchanged(state, rewriteLineStart(state, /^> \s*/, (found) => (found === null ? '> ' : '')));
}

/** A numbered item ("12. "), a task item ("- [?] ") or a bullet ("- "), whichever starts the line. */
const LIST_MARKER = /^(?:\d+\.\s|- \[.\] |- )/;

/** A line with any list marker loses it; any other line gets `marker`. */
function toggleList(state: TextState, marker: string): TextState {
  return unchanged(state, rewriteLineStart(state, LIST_MARKER, (found) => (found === null ? marker : '')));
}

export const toggleOrderedList = (state: TextState) => toggleList(state, '1. ');
export const toggleUnorderedList = (state: TextState) => toggleList(state, '- ');

const TASK_MARKER = /^- \[[ x]\] /;

/** "- [ ] " or "- [x] " goes; any other line gets "- [ ] ". */
export function toggleTaskList(state: TextState): TextState {
  return unchanged(state, rewriteLineStart(state, TASK_MARKER, (found) => (found === null ? '- [ ] ' : '')));
}

/** Ticks an open task or opens a done one; only a lower-case "x" counts as done. */
export function toggleTaskStatus(state: TextState): TextState {
  return unchanged(
    state,
    rewriteLineStart(state, TASK_MARKER, (found) => (found === null ? null : found === '- [ ] ' ? '- [x] ' : '- [ ] ')),
  );
}

/** A list line moves two blanks in; other lines, already indented ones too, stay. */
export function indentList(state: TextState): TextState {
  return unchanged(state, rewriteLineStart(state, LIST_MARKER, (found) => (found === null ? null : `  ${found}`)));
}

/** An empty line above the caret's line, with the caret on it. */
export function insertParagraphAbove({ text, selection }: TextState): TextState {
  const line = caretLine(text, selection.start);
  return { text: `${text.slice(0, line.start)}\n${text.slice(line.start)}`, selection: caret(line.start) };
}

/** An empty line below the caret's line, with the caret on it. */
export function insertParagraphBelow({ text, selection }: TextState): TextState {
  const line = caretLine(text, selection.start);
  return { text: `${text.slice(0, line.end)}\n${text.slice(line.end)}`, selection: caret(line.end + 1) };
}
