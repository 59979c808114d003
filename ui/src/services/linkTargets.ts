import { decodeWrittenPath, isAbsolutePath, isMarkdownPath, resolveAgainstDocument, urlSchemeOf } from './documentPaths';

/**
 * Where a link in a rendered document leads:
 * - `external`: a web, mail or phone address, for the system's own handler;
 * - `anchor`: a place in the same document ("#intro");
 * - `document`: another Markdown file, opened in a tab;
 * - `none`: anything the program does not open (other schemes, local files
 *   that are not Markdown, relative paths of a document that has no file yet).
 */
export type LinkTarget =
  | { kind: 'external'; url: string }
  | { kind: 'anchor'; fragment: string }
  | { kind: 'document'; path: string; fragment: string }
  | { kind: 'none' };

const EXTERNAL_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];

/** Where `href`, found in the document at `documentPath` (empty for a new document), leads. */
export function classifyLink(href: string, documentPath: string): LinkTarget {
  const link = href.trim();
  if (link === '') return { kind: 'none' };
  if (link.startsWith('#')) return { kind: 'anchor', fragment: link.slice(1) };
  const scheme = urlSchemeOf(link);
  if (scheme) return EXTERNAL_SCHEMES.includes(scheme) ? { kind: 'external', url: link } : { kind: 'none' };
  // "//host/x" names another host on the page's own scheme.
  if (link.startsWith('//')) return { kind: 'none' };

  const hash = link.indexOf('#');
  const fragment = hash < 0 ? '' : link.slice(hash + 1);
  const beforeHash = hash < 0 ? link : link.slice(0, hash);
  const query = beforeHash.indexOf('?');
  const path = decodeWrittenPath(query < 0 ? beforeHash : beforeHash.slice(0, query));
  if (!isMarkdownPath(path)) return { kind: 'none' };
  if (!documentPath && !isAbsolutePath(path)) return { kind: 'none' };
  return { kind: 'document', path: resolveAgainstDocument(documentPath, path), fragment };
}
