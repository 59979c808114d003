import type { MarkdownIt, StateBlock, StateCore, Token } from 'markdown-it';
import { afterRule } from './ruleWrapping';

/**
 * Block marks of the rich renderer for the written form of containers the
 * plain rendering draws alike: each list item's marker with its blanks and
 * the indentation before it, each table row as written and the table's
 * alignment row, code blocks written by indentation rather than fences,
 * heading underlines, rules, what ends a paragraph's or a heading's last line after
 * its text (blanks, a closing "###"), and line ends written "\r\n".
 */

interface Taken {
  tokens: number;
  level: number;
}

const take = (state: StateBlock, _start: number, _end: number, silent: boolean): Taken | null =>
  silent ? null : { tokens: state.tokens.length, level: state.level };

/** Blanks before a line beyond the indentation of the block holding it. */
const extraIndent = (state: StateBlock, line: number) => Math.max(0, state.sCount[line] - state.blkIndent);

const isBlank = (char: string | undefined) => char === ' ' || char === '\t';

function markListItems(taken: Taken | null, state: StateBlock): void {
  if (!taken) return;
  const list = state.tokens[taken.tokens];
  const ordered = list.type === 'ordered_list_open';
  let number = ordered ? Number(list.attrGet('start') ?? 1) : 0;
  for (const item of state.tokens.slice(taken.tokens)) {
    if (item.type !== 'list_item_open' || item.level !== taken.level + 1 || !item.map) continue;
    const line = item.map[0];
    const at = state.bMarks[line] + state.tShift[line];
    const markerEnd = at + (ordered ? item.info.length + 1 : 1);
    const lineEnd = state.eMarks[line];
    let contentStart = markerEnd;
    while (contentStart < lineEnd && isBlank(state.src[contentStart])) contentStart += 1;
    // More than four blanks open an indented code block inside the item: one of them is the marker's.
    if (contentStart - markerEnd > 4) contentStart = markerEnd + 1;
    const written = state.src.slice(at, contentStart);
    const expected = ordered ? `${number}${item.markup} ` : `${item.markup} `;
    // An item whose text starts on the next line keeps the marker the conversion writes.
    if (contentStart < lineEnd && written !== expected) item.attrSet('data-md-marker', written);
    const indent = extraIndent(state, line);
    if (indent > 0) item.attrSet('data-md-indent', String(indent));
    number += 1;
  }
}

/** A line of the text as written inside the block holding it. */
const writtenLine = (state: StateBlock, line: number) =>
  ' '.repeat(extraIndent(state, line)) + state.src.slice(state.bMarks[line] + state.tShift[line], state.eMarks[line]);

function markTableRows(taken: Taken | null, state: StateBlock): void {
  if (!taken) return;
  for (const token of state.tokens.slice(taken.tokens)) {
    if (!token.map) continue;
    if (token.type === 'table_open') token.attrSet('data-md-align', writtenLine(state, token.map[0] + 1));
    if (token.type === 'tr_open') token.attrSet('data-md-row', writtenLine(state, token.map[0]));
  }
}

function markIndentedCode(taken: Taken | null, state: StateBlock): void {
  if (taken) state.tokens[state.tokens.length - 1].attrSet('data-md-indented', '');
}

/** A heading underlined with "=" or "-" keeps its underline as written. */
function markUnderline(taken: Taken | null, state: StateBlock): void {
  const heading = taken ? state.tokens[taken.tokens] : undefined;
  if (heading?.type === 'heading_open' && heading.map) {
    heading.attrSet('data-md-underline', writtenLine(state, heading.map[1] - 1));
  }
}

/** What the last line of a paragraph or heading holds after its text, by the block's inline token. */
export const lineEnds = new WeakMap<Token, string>();

function markLineEnd(taken: Taken | null, state: StateBlock): void {
  const inline = taken ? state.tokens[taken.tokens + 1] : undefined;
  const open = taken ? state.tokens[taken.tokens] : undefined;
  if (!inline || inline.type !== 'inline' || !open?.map) return;
  const lastLine = open.map[1] - 1;
  const line = state.src.slice(state.bMarks[lastLine] + state.tShift[lastLine], state.eMarks[lastLine]);
  const text = inline.content.slice(inline.content.lastIndexOf('\n') + 1);
  const at = text === '' ? -1 : line.lastIndexOf(text);
  const end = at < 0 ? '' : line.slice(at + text.length);
  if (end !== '') lineEnds.set(inline, end);
}

/** Texts whose lines end in "\r\n" (markdown-it reads them as "\n"). */
const withCarriageReturns = new WeakSet<object>();

/** Every top-level block of a text whose lines end in "\r\n" says so, for its conversion to write them again. */
function markLineBreaks(state: StateCore): void {
  if (!withCarriageReturns.has(state)) return;
  for (const token of state.tokens) {
    if (token.level === 0 && token.nesting >= 0 && token.block) token.attrSet('data-md-eol', 'crlf');
  }
}

/** A rule keeps its line as written ("***", "- - -", a long row of dashes). */
function markRule(taken: Taken | null, state: StateBlock): void {
  const rule = taken ? state.tokens[state.tokens.length - 1] : undefined;
  if (rule?.type === 'hr' && rule.map) rule.attrSet('data-md-rule', writtenLine(state, rule.map[0]));
}

export function writtenBlocks(md: MarkdownIt): void {
  afterRule(md.block.ruler, 'hr', take, markRule);
  md.core.ruler.before('normalize', 'carriage_returns', (state) => {
    if (state.src.includes('\r\n')) withCarriageReturns.add(state);
  });
  md.core.ruler.after('block', 'line_breaks', markLineBreaks);
  afterRule(md.block.ruler, 'paragraph', take, markLineEnd);
  afterRule(md.block.ruler, 'heading', take, markLineEnd);
  afterRule(md.block.ruler, 'lheading', take, markUnderline);
  afterRule(md.block.ruler, 'list', take, markListItems);
  afterRule(md.block.ruler, 'table', take, markTableRows);
  afterRule(md.block.ruler, 'code', take, markIndentedCode);
}
