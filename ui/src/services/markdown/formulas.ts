import katex from 'katex';
import type { MarkdownIt } from 'markdown-it';
import { escapeHtml } from './escapeHtml';
import { MEMO_MINIMUM_ENTRIES, memoizeText } from './memo';

function katexHtml(source: string, displayMode: boolean): string {
  // With throwOnError off, KaTeX draws a formula it cannot parse as its source in the error colour.
  return katex.renderToString(source, { displayMode, throwOnError: false, errorColor: '#cc0000' });
}

function renderFormula(source: string, displayMode: boolean): string {
  const latex = escapeHtml(source);
  const [tag, classes] = displayMode ? ['div', 'katex-block'] : ['span', ''];
  try {
    const classAttr = classes ? ` class="${classes}"` : '';
    return `<${tag} data-latex="${latex}"${classAttr}>${katexHtml(source, displayMode)}</${tag}>`;
  } catch {
    const errorClasses = classes ? `${classes} katex-error` : 'katex-error';
    return `<${tag} data-latex="${latex}" class="${errorClasses}">${latex}</${tag}>`;
  }
}

const renderFormulaMemo = memoizeText(
  renderFormula,
  (source, displayMode) => `${displayMode ? 'display' : 'inline'}\u0000${source}`,
  MEMO_MINIMUM_ENTRIES,
);

/**
 * Replaces the formula plugin's renderers: its own error path writes the raw
 * TeX into the page unescaped, and ours carries the source in `data-latex`
 * so the rich editor can turn a formula back into Markdown.
 */
export function formulaRenderers(md: MarkdownIt): void {
  md.renderer.rules.math_inline = (tokens, idx) => renderFormulaMemo(tokens[idx].content, false);
  md.renderer.rules.math_block = (tokens, idx) => renderFormulaMemo(tokens[idx].content, true);
}
