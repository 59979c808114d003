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

/** A list line's start: indentation, marker ("-", "*", "+", "3." or "3)"), the blanks after it, a task box. */
const LIST_LINE = /^([ \t]*)([-*+]|\d{1,9}[.)])([ \t]+|$)(\[[ xX]\][ \t]+)?/;

/** The lines of a text with their starts, from the last to the first before `end`. */
function* linesBackFrom(text: string, end: number): Generator<{ start: number; text: string }> {
  let lineEnd = end;
  while (lineEnd > 0) {
    const start = lineEnd >= 2 ? text.lastIndexOf('\n', lineEnd - 2) + 1 : 0;
    yield { start, text: text.slice(start, lineEnd - 1) };
    lineEnd = start;
  }
}

const FENCE = /^ {0,3}(`{3,}|~{3,})(.*)$/;

/** Whether the line starting at `lineStart` lies inside a fenced code block. */
export function inCodeFence(text: string, lineStart: number): boolean {
  let open: string | null = null;
  for (const line of text.slice(0, lineStart).split('\n')) {
    const fence = FENCE.exec(line);
    if (!fence) continue;
    if (open === null) open = fence[1];
    else if (fence[1][0] === open[0] && fence[1].length >= open.length && fence[2].trim() === '') open = null;
  }
  return open !== null;
}

/** The caret's line when it is a list item outside code, with its start's parts. */
function listLineAtCaret({ text, selection }: TextState) {
  const line = caretLine(text, selection.start);
  if (selection.end > line.end || inCodeFence(text, line.start)) return null;
  const found = LIST_LINE.exec(text.slice(line.start, line.end));
  return found ? { line, found, indent: found[1].length } : null;
}

const withIndent = (state: TextState, width: number) => unchanged(state, rewriteLineStart(state, /^[ \t]*/, () => ' '.repeat(width)));

/**
 * Tab on a list line: the item goes under the item before it at its level,
 * as far in as that item's text starts. The first item of a level stays.
 * Null when the caret's line is no list item.
 */
export function indentListItem(state: TextState): TextState | null {
  const item = listLineAtCaret(state);
  if (!item) return null;
  for (const line of linesBackFrom(state.text, item.line.start)) {
    const other = LIST_LINE.exec(line.text);
    if (!other || other[1].length > item.indent) continue;
    if (other[1].length < item.indent) return state;
    return withIndent(state, other[1].length + other[2].length + Math.max(1, other[3].length));
  }
  return state;
}

/** Shift+Tab on a list line: the item goes out to the level of the item it is nested in. Null when it is no list item. */
export function outdentListItem(state: TextState): TextState | null {
  const item = listLineAtCaret(state);
  if (!item) return null;
  if (item.indent === 0) return state;
  for (const line of linesBackFrom(state.text, item.line.start)) {
    const other = LIST_LINE.exec(line.text);
    if (other && other[1].length < item.indent) return withIndent(state, other[1].length);
  }
  return withIndent(state, 0);
}

/**
 * Enter on a list line: a new item with the same marker (the next number; a
 * task starts open) takes the text after the caret. On an empty item the
 * list ends there: a nested item goes one level out, a top-level one gives
 * way to a blank line and the caret goes to the line after it. Null where Enter is a plain line break (no list line, the
 * caret inside the marker, a selection over several lines, code).
 */
export function continueList(state: TextState): TextState | null {
  const item = listLineAtCaret(state);
  if (!item) return null;
  const { line, found } = item;
  const { text, selection } = state;
  if (selection.start < line.start + found[0].length) return null;
  if (text.slice(line.start + found[0].length, line.end).trim() === '') {
    if (item.indent > 0) {
      const out = outdentListItem(state)!;
      return { text: out.text, selection: caret(caretLine(out.text, line.start).end) };
    }
    // A blank line after the list, so that what is typed next is a paragraph of its own.
    return { text: `${text.slice(0, line.start)}\n${text.slice(line.end)}`, selection: caret(line.start + 1) };
  }
  const number = /^\d+/.exec(found[2]);
  const marker = number ? `${Number(number[0]) + 1}${found[2].slice(number[0].length)}` : found[2];
  return insertText(state, `\n${found[1]}${marker}${found[3] || ' '}${found[4] ? '[ ] ' : ''}`);
}

/** Tab in a fenced code block: blanks at the caret. Null outside code. */
export function indentCode(state: TextState, size: number): TextState | null {
  if (!inCodeFence(state.text, caretLine(state.text, state.selection.start).start)) return null;
  return insertText(state, ' '.repeat(size));
}

/** Shift+Tab in a fenced code block: up to `size` blanks go from the start of the caret's line. Null outside code. */
export function outdentCode(state: TextState, size: number): TextState | null {
  if (!inCodeFence(state.text, caretLine(state.text, state.selection.start).start)) return null;
  return unchanged(state, rewriteLineStart(state, new RegExp(`^ {1,${size}}`), (blanks) => (blanks === null ? null : '')));
}
