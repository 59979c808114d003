import * as formatting from './formatting';
import { duringRender } from './memo';
import { extractOutline } from './outline';
import { createMarkdownRenderer } from './renderer';

export type { OutlineItem } from './outline';
export type { TaskItem } from './formatting';

const renderer = createMarkdownRenderer();

/**
 * The HTML of a whole Markdown text. It still holds the document's raw HTML:
 * put it into the page only through `sanitizeRenderedHtml` / `setRenderedHtml`.
 */
export function parseMarkdown(text: string): string {
  return duringRender(() => renderer.render(text));
}

export { extractOutline };

export const MarkdownService = {
  parseMarkdown,
  extractOutline,
  ...formatting,
};
