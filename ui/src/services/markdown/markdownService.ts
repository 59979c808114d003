import * as formatting from './formatting';
import type { RenderEnv } from './localImages';
import { duringRender } from './memo';
import { extractOutline } from './outline';
import { createMarkdownRenderer } from './renderer';

export type { OutlineItem } from './outline';
export type { TaskItem } from './formatting';

const renderer = createMarkdownRenderer();

/**
 * The HTML of a whole Markdown text. It still holds the document's raw HTML:
 * put it into the page only through `sanitizeRenderedHtml` / `setRenderedHtml`.
 * With the document's path, relative image paths are taken from its folder.
 */
export function parseMarkdown(text: string, documentPath = ''): string {
  const env: RenderEnv = { documentPath };
  return duringRender(() => renderer.render(text, env));
}

export interface RenderedPiece {
  html: string;
  /** Tokens rendered so far, of `total`. */
  done: number;
  total: number;
}

/**
 * The HTML of `parseMarkdown`, a piece at a time: the text is parsed at the
 * first step, then each piece ends after a whole top-level block, so the page
 * can do other work between two pieces of a long document.
 */
export function* renderInPieces(
  text: string,
  documentPath = '',
  tokensPerPiece = 150,
): Generator<RenderedPiece, void, void> {
  const env: RenderEnv = { documentPath };
  const tokens = renderer.parse(text, env);
  let start = 0;
  for (let end = 1; end <= tokens.length; end += 1) {
    const closesTopBlock = tokens[end - 1].level === 0 && tokens[end - 1].nesting <= 0;
    if (end === tokens.length || (end - start >= tokensPerPiece && closesTopBlock)) {
      const html = renderer.renderer.render(tokens.slice(start, end), renderer.options, env);
      yield { html, done: end, total: tokens.length };
      start = end;
    }
  }
}

export { extractOutline };

export const MarkdownService = {
  parseMarkdown,
  extractOutline,
  ...formatting,
};
