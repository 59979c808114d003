import { escapeHtml } from './escapeHtml';

/** The languages of fenced blocks drawn as diagrams. */
const DIAGRAM_LANGUAGES = new Set(['mermaid']);

/** Blocks drawn as diagrams, wherever a rendering is shown. */
export const DIAGRAM_SELECTOR = 'pre[data-diagram]';

export const isDiagramLanguage = (language: string) => DIAGRAM_LANGUAGES.has(language);

/**
 * A diagram's block as rendered: its source as a code block, which the page
 * draws later (diagramPainter.ts) and the rich view edits as it is. Drawing
 * needs the page's layout, so the renderer, which also runs in a worker,
 * only marks the block.
 */
export function diagramBlock(code: string, language: string): string {
  return `<pre class="diagram" data-diagram="${escapeHtml(language)}"><code>${escapeHtml(code)}</code></pre>`;
}
