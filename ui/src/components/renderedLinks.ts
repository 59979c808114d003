import { classifyLink } from '../services/linkTargets';
import { findDocumentAnchor } from '../services/markdown/sanitize';

/** Set on a rendered view (class "markdown-body") to the path of the document it shows. */
export const DOCUMENT_PATH_ATTRIBUTE = 'data-document-path';

/**
 * Handles clicks on links in every rendered view below `root`, so that the
 * window never leaves the program's page: "#anchor" scrolls the view to that
 * place, a relative link to a Markdown file opens it in a tab, and web, mail
 * and phone links are left to the shell, which hands a click on them to the
 * system's handler (the sanitiser opens them in a new window). Any other link
 * does nothing. Yields the operation that stops listening.
 */
export function followRenderedLinks(root: HTMLElement | Document, openDocument: (path: string) => void): () => void {
  const onClick = (event: Event) => {
    const link = (event.target as Element | null)?.closest?.('a[href]');
    const view = link?.closest('.markdown-body');
    if (!link || !view || event.defaultPrevented) return;
    const documentPath = view.closest(`[${DOCUMENT_PATH_ATTRIBUTE}]`)?.getAttribute(DOCUMENT_PATH_ATTRIBUTE) ?? '';
    const target = classifyLink(link.getAttribute('href') ?? '', documentPath);
    if (target.kind === 'external') return;
    event.preventDefault();
    if (target.kind === 'anchor') findDocumentAnchor(view, target.fragment)?.scrollIntoView({ block: 'start' });
    if (target.kind === 'document') openDocument(target.path);
  };
  root.addEventListener('click', onClick);
  return () => root.removeEventListener('click', onClick);
}
