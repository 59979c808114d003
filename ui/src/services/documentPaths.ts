/**
 * Paths written inside a document ("images/a.png", "../notes/x.md") mean a
 * place beside the document's own file. These helpers work on path text
 * alone, in both the POSIX and the Windows forms, without asking the disk.
 */

const WINDOWS_DRIVE = /^[A-Za-z]:[\\/]/;
const WINDOWS_UNC = /^[\\/]{2}[^\\/]+[\\/][^\\/]+/;

/** Extensions of files that open as documents when a link in a document names them. */
const MARKDOWN_EXTENSIONS = ['md', 'markdown', 'mdown', 'mkd', 'mkdn'];

function isWindowsPath(path: string): boolean {
  return WINDOWS_DRIVE.test(path) || (WINDOWS_UNC.test(path) && path.includes('\\'));
}

// Two letters at least: "C:" starts a Windows path, not a scheme.
const URL_SCHEME = /^[a-z][a-z0-9+.-]+:/i;

/** The scheme of a URL ("https:", lower-cased), or null for a path. */
export function urlSchemeOf(text: string): string | null {
  return URL_SCHEME.exec(text)?.[0].toLowerCase() ?? null;
}

/** "/a", "C:\a", "C:/a", "\\server\share\a": a path that does not depend on the document's place. */
export function isAbsolutePath(path: string): boolean {
  return path.startsWith('/') || path.startsWith('\\') || WINDOWS_DRIVE.test(path);
}

/** The fixed start of a path ("/", "C:\", "\\server\share\", nothing for a relative one) and the rest. */
function splitRoot(path: string, separator: string): { root: string; rest: string } {
  const unc = WINDOWS_UNC.exec(path);
  if (unc && separator === '\\') return { root: unc[0].replace(/\//g, '\\') + '\\', rest: path.slice(unc[0].length) };
  if (WINDOWS_DRIVE.test(path)) return { root: path.slice(0, 2) + '\\', rest: path.slice(3) };
  if (isAbsolutePath(path)) return { root: separator, rest: path.slice(1) };
  return { root: '', rest: path };
}

/**
 * `target` as the document at `documentPath` means it: a relative target
 * joined to the document's folder, with "." and ".." worked out. Windows
 * documents take "/" and "\" alike and give "\"; POSIX documents keep "\"
 * as a letter of a name. An absolute target stays as it is, and so does any
 * target of a document that has no file yet. A document named by a relative
 * path (as given on the command line) gives a path relative to the same
 * folder as its own.
 */
export function resolveAgainstDocument(documentPath: string, target: string): string {
  if (!documentPath || !target || isAbsolutePath(target)) return target;
  const windows = isWindowsPath(documentPath);
  const separator = windows ? '\\' : '/';
  const splitter = windows ? /[\\/]+/ : /\/+/;
  const { root, rest } = splitRoot(documentPath, separator);
  const segments = rest.split(splitter).filter(Boolean).slice(0, -1);
  for (const segment of target.split(splitter)) {
    if (segment === '' || segment === '.') continue;
    // Above the top of an absolute path is the top itself; a relative path keeps climbing.
    if (segment === '..' && segments.length > 0 && segments.at(-1) !== '..') segments.pop();
    else if (segment !== '..' || !root) segments.push(segment);
  }
  return root + segments.join(separator);
}

/** Whether the path names a Markdown file by its extension, in any letter case. */
export function isMarkdownPath(path: string): boolean {
  const name = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  const dot = name.lastIndexOf('.');
  return dot > 0 && MARKDOWN_EXTENSIONS.includes(name.slice(dot + 1).toLowerCase());
}

/** Percent-escapes undone, as the author wrote them; text that is not a valid escape stays as it is. */
export function decodeWrittenPath(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}
