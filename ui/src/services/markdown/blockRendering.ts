import type { MarkdownIt, Token } from 'markdown-it';
import type { RenderEnv } from './localImages';
import { duringRender } from './memo';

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
function pieces(tokens: Token[]): Token[][] {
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

/** The HTML of a whole text as pieces, one per top-level block (or run of blocks tied by raw HTML). */
export function renderPieces(md: MarkdownIt, text: string, documentPath = ''): string[] {
  return duringRender(() => {
    const env: RenderEnv = { documentPath };
    const tokens = md.parse(text, env);
    // Every piece is rendered with the whole text's environment: footnote numbers and references span pieces.
    return pieces(tokens).map((piece) => md.renderer.render(piece, md.options, env));
  });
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

/** Renders successive texts and yields, each time, what changed since the previous one. */
export function createPieceRenderer(md: MarkdownIt) {
  let previous: string[] = [];
  return ({ text, documentPath }: RenderRequest): RenderPatch => {
    const next = renderPieces(md, text, documentPath);
    const patch = diffPieces(previous, next);
    previous = next;
    return patch;
  };
}
