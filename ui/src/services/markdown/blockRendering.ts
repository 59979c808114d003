import type { MarkdownIt, Token } from 'markdown-it';
import type { RenderEnv } from './localImages';
import { duringRender } from './memo';
import { isReusable, linesOf, pieceMarks, reusePieces, type RenderedText } from './pieceReuse';

/** A text to render, and the file of the document it belongs to (relative images are taken from its folder). */
export interface RenderRequest {
  text: string;
  documentPath: string;
}

/**
 * What changed between two renderings of a text, as pieces of HTML: the
 * pieces from `start` on, `removed` of them, are replaced by `inserted`.
 * Joined, the pieces are exactly the HTML of the whole text.
 */
export interface RenderPatch {
  start: number;
  removed: number;
  inserted: string[];
  /** The pieces replace everything shown, whatever came before (a renderer that started afresh). */
  replacesAll?: boolean;
}

const VOID_ELEMENTS = new Set([
  'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr',
]);
const COMMENT = /<!--[\s\S]*?-->/g;
const TAG = /<(\/?)([a-zA-Z][a-zA-Z0-9-]*)(?:\s[^<>]*?)?(\/?)>/g;
const DIRTY = '*';

/**
 * Follows the elements that raw HTML written in the Markdown opens and
 * closes. Anything it cannot match up pairwise (an element left open, a
 * stray end tag, a comment left open) keeps the stack from emptying, so the
 * pieces around it are put into the page together, as the page would parse
 * them in one go.
 */
function followRawHtml(html: string, open: string[]): void {
  const withoutComments = html.replace(COMMENT, '');
  if (withoutComments.includes('<!--')) open.push(DIRTY);
  for (const [, closing, name, selfClosing] of withoutComments.matchAll(TAG)) {
    const tag = name.toLowerCase();
    if (VOID_ELEMENTS.has(tag) || selfClosing) continue;
    if (!closing) open.push(tag);
    else if (open.at(-1) === tag) open.pop();
    else open.push(DIRTY);
  }
}

function rawHtmlOf(tokens: Token[], open: string[]): void {
  for (const token of tokens) {
    if (token.type === 'html_block' || token.type === 'html_inline') followRawHtml(token.content, open);
    if (token.children) rawHtmlOf(token.children, open);
  }
}

/**
 * The text's tokens cut into pieces that the page parses the same way
 * alone as together: top-level blocks, joined where raw HTML spans them.
 */
export function pieces(tokens: Token[]): Token[][] {
  const result: Token[][] = [];
  const open: string[] = [];
  let depth = 0;
  let start = 0;
  let followed = 0;
  tokens.forEach((token, index) => {
    depth += token.nesting;
    if (depth !== 0) return;
    rawHtmlOf(tokens.slice(followed, index + 1), open);
    followed = index + 1;
    if (open.length > 0) return;
    result.push(tokens.slice(start, index + 1));
    start = index + 1;
  });
  if (start < tokens.length) result.push(tokens.slice(start));
  return result;
}

/** A text parsed on its own, cut into pieces. */
function parseInPieces(md: MarkdownIt, text: string, env: RenderEnv) {
  return { pieces: pieces(md.parse(text, env)), env };
}

/** A whole text rendered in pieces, with the lines each came from. */
function renderWhole(md: MarkdownIt, text: string, lines: string[], documentPath: string): RenderedText {
  const parsed = parseInPieces(md, text, { documentPath });
  let placed = true;
  // Every piece is rendered with the whole text's environment: footnote numbers and references span pieces.
  const rendered = parsed.pieces.map((tokens) => {
    const at = linesOf(tokens, lines);
    if (!at) placed = false;
    return { html: md.renderer.render(tokens, md.options, parsed.env), from: at?.from ?? -1, to: at?.to ?? -1, ...pieceMarks(tokens) };
  });
  return { lines, pieces: rendered, reusable: placed && isReusable(parsed.env) };
}

/** The HTML of a whole text as pieces, one per top-level block (or run of blocks tied by raw HTML). */
export function renderPieces(md: MarkdownIt, text: string, documentPath = ''): string[] {
  return duringRender(() => renderWhole(md, text, text.split('\n'), documentPath).pieces.map((piece) => piece.html));
}

/** The patch that turns the pieces `before` into `after`: only the changed middle is sent again. */
export function diffPieces(before: readonly string[], after: readonly string[]): RenderPatch {
  let start = 0;
  while (start < before.length && start < after.length && before[start] === after[start]) start += 1;
  let end = 0;
  while (
    end < before.length - start &&
    end < after.length - start &&
    before[before.length - 1 - end] === after[after.length - 1 - end]
  ) {
    end += 1;
  }
  return { start, removed: before.length - start - end, inserted: after.slice(start, after.length - end) };
}

/**
 * Renders successive texts and yields, each time, what changed since the
 * previous one. A change is parsed again only around the lines it touched
 * when nothing beyond them can read differently; otherwise the whole text is.
 */
export function createPieceRenderer(md: MarkdownIt) {
  let previous: { rendered: RenderedText; path: string } | null = null;
  return ({ text, documentPath }: RenderRequest): RenderPatch => {
    const lines = text.split('\n');
    const next = duringRender((): RenderedText => {
      const reused =
        previous && previous.path === documentPath
          ? reusePieces(md, previous.rendered, lines, documentPath, (slice, env) => parseInPieces(md, slice, env))
          : null;
      return reused ? { lines, pieces: reused, reusable: true } : renderWhole(md, text, lines, documentPath);
    });
    const patch = diffPieces(previous?.rendered.pieces.map((piece) => piece.html) ?? [], next.pieces.map((piece) => piece.html));
    previous = { rendered: next, path: documentPath };
    return patch;
  };
}
