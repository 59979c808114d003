import hljs from 'highlight.js';
import { isAlignedTable, renderAlignedTable } from './alignedTable';
import { diagramBlock, isDiagramLanguage } from './diagramBlocks';
import { escapeHtml } from './escapeHtml';
import { MEMO_MINIMUM_ENTRIES, memoizeText } from './memo';

function codeInPre(innerHtml: string): string {
  return `<pre class="hljs"><code>${innerHtml}</code></pre>`;
}

function renderCodeBlock(code: string, language: string): string {
  if (!language && isAlignedTable(code)) return renderAlignedTable(code);
  if (isDiagramLanguage(language)) return diagramBlock(code, language);
  if (language && hljs.getLanguage(language)) {
    try {
      return codeInPre(hljs.highlight(code, { language, ignoreIllegals: true }).value);
    } catch {
      // A highlighter failure leaves the code readable as plain text.
    }
  }
  return codeInPre(escapeHtml(code));
}

/**
 * The renderer's `highlight` function. It returns a whole `pre` element, so
 * markdown-it writes it as it is. Results are remembered by language and text,
 * since a re-render after a keystroke sees the same blocks again.
 */
export const highlightCodeBlock = memoizeText(
  renderCodeBlock,
  (code, language) => `${language}\u0000${code}`,
  MEMO_MINIMUM_ENTRIES,
);
