// Rendering a changed text again by parsing only the blocks around the
// change, when nothing outside them can read differently because of it.
import type { MarkdownIt, Token } from 'markdown-it';
import type { RenderEnv } from './localImages';

/** A rendered piece and the lines of the text it came from ([from, to), 0-based). */
export interface LinedPiece {
  html: string;
  from: number;
  to: number;
  /** Headings take ids counted over the whole text: a change to one reaches every later heading. */
  hasHeading: boolean;
  /** Code, formula and raw HTML blocks can be left open over what follows: a change next to one is parsed whole. */
  canStayOpen: boolean;
}

/** A rendered text, with what its reuse needs. */
export interface RenderedText {
  lines: string[];
  pieces: LinedPiece[];
  /** Reference definitions and footnotes tie distant blocks together: such texts are always parsed whole. */
  reusable: boolean;
}

const BLANK = /^\s*$/;
/** A line that could join the list or indented block next to it across a blank line. */
const JOINS_ACROSS_BLANK = /^(\s|([-+*]|\d{1,9}[.)])(\s|$))/;
/** Ends the parsed slice: a paragraph no open block of the slice may swallow unseen. */
const SENTINEL = 'inkpress-slice-end';

function hasToken(tokens: Token[], test: (token: Token) => boolean): boolean {
  return tokens.some((token) => test(token) || (token.children !== null && hasToken(token.children, test)));
}

const isList = (piece: LinedPiece) => /^<[uo]l[\s>]/.test(piece.html);
const OPEN_ENDED_BLOCKS = new Set(['fence', 'code_block', 'math_block', 'html_block']);

/**
 * The lines a piece's tokens came from, a list's without the blank lines
 * after it that it takes in, or null when a token of it has no place in the
 * text.
 */
export function linesOf(tokens: Token[], lines: readonly string[]): { from: number; to: number } | null {
  let from = Infinity;
  let to = -Infinity;
  for (const token of tokens) {
    if (token.level !== 0 || token.nesting === -1) continue;
    if (!token.map) return null;
    from = Math.min(from, token.map[0]);
    to = Math.max(to, token.map[1]);
  }
  if (from === Infinity) return null;
  // Only a list's end: a formula or code block left open holds the blank lines it ran over.
  const list = tokens[0].type === 'bullet_list_open' || tokens[0].type === 'ordered_list_open';
  while (list && to > from + 1 && BLANK.test(lines[to - 1] ?? '')) to -= 1;
  return { from, to };
}

/** What a parse leaves in its environment that ties blocks together. */
export type ParseEnv = RenderEnv & { references?: object; footnotes?: object };

/** Whether a parse's environment ties no blocks together: no reference definitions, no footnotes. */
export function isReusable(env: ParseEnv): boolean {
  return !(env.references && Object.keys(env.references).length > 0) && !env.footnotes;
}

/** Parses a text on its own: its tokens cut into pieces, and the environment the parse filled. */
export type SliceParser = (text: string, env: RenderEnv) => { pieces: Token[][]; env: ParseEnv };

/**
 * The pieces of `next` made from `previous` by parsing only the blocks
 * around the changed lines, or null when the change could reach further
 * (a heading, a list next to the change, raw HTML, a code, formula or raw
 * HTML block next to it, a block the change leaves open) and the whole text
 * must be parsed.
 */
export function reusePieces(
  md: MarkdownIt,
  previous: RenderedText,
  nextLines: string[],
  documentPath: string,
  parseSlice: SliceParser,
): LinedPiece[] | null {
  if (!previous.reusable) return null;
  const before = previous.lines;
  let prefix = 0;
  while (prefix < before.length && prefix < nextLines.length && before[prefix] === nextLines[prefix]) prefix += 1;
  let suffix = 0;
  while (
    suffix < before.length - prefix &&
    suffix < nextLines.length - prefix &&
    before[before.length - 1 - suffix] === nextLines[nextLines.length - 1 - suffix]
  ) {
    suffix += 1;
  }
  const delta = nextLines.length - before.length;

  // The old lines to parse again: the changed ones and the blocks touching them, out to a blank line on each side.
  let from = prefix;
  let to = before.length - suffix;
  const { pieces } = previous;
  let first = pieces.findIndex((piece) => piece.to >= from);
  if (first === -1) first = pieces.length;
  let last = first - 1;
  for (let i = first; i < pieces.length && pieces[i].from <= to; i += 1) last = i;
  if (last >= first) {
    from = Math.min(from, pieces[first].from);
    to = Math.max(to, pieces[last].to);
  }
  if (from > 0 && !BLANK.test(before[from - 1])) return null;
  if (to < before.length && !BLANK.test(before[to])) return null;
  for (let i = first; i <= last; i += 1) if (pieces[i].hasHeading) return null;
  for (let i = Math.max(0, first - 1); i <= Math.min(pieces.length - 1, last + 1); i += 1) if (pieces[i].canStayOpen) return null;

  const slice = nextLines.slice(from, to + delta);
  const firstLine = slice.find((line) => !BLANK.test(line));
  const following = nextLines.slice(to + delta).find((line) => !BLANK.test(line));
  const preceding = first > 0 ? pieces[first - 1] : undefined;
  // A list goes on across blank lines into indented lines and further items.
  if (preceding && isList(preceding) && firstLine !== undefined && JOINS_ACROSS_BLANK.test(firstLine)) return null;

  const sliceWithEnd = [...slice, '', SENTINEL];
  const parsed = parseSlice(sliceWithEnd.join('\n'), { documentPath });
  if (!isReusable(parsed.env)) return null;
  const end = parsed.pieces.at(-1);
  // The sentinel must come out as a paragraph of its own, on its own line: every block of the slice closed before it.
  if (!end || end.length !== 3 || end[1].content !== SENTINEL || end[0].map?.[0] !== slice.length + 1) return null;
  const made: LinedPiece[] = [];
  for (const tokens of parsed.pieces.slice(0, -1)) {
    const marks = pieceMarks(tokens);
    if (marks.hasHeading || marks.canStayOpen || hasToken(tokens, (token) => token.type === 'html_inline')) return null;
    const lines = linesOf(tokens, sliceWithEnd);
    if (!lines) return null;
    made.push({ html: md.renderer.render(tokens, md.options, parsed.env), from: lines.from + from, to: lines.to + from, ...marks });
  }
  const lastBefore = made.at(-1) ?? preceding;
  if (lastBefore && isList(lastBefore) && following !== undefined && JOINS_ACROSS_BLANK.test(following)) return null;
  const moved = pieces.slice(last + 1).map((piece) => ({ ...piece, from: piece.from + delta, to: piece.to + delta }));
  return [...pieces.slice(0, first), ...made, ...moved];
}

/** What a piece holds that a change next to it must know of. */
export const pieceMarks = (tokens: Token[]) => ({
  hasHeading: hasToken(tokens, (token) => token.type === 'heading_open'),
  canStayOpen: tokens.some((token) => OPEN_ENDED_BLOCKS.has(token.type)),
});
