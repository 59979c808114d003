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

export { extractOutline };

export const MarkdownService = {
  parseMarkdown,
  extractOutline,
  ...formatting,
};
