// Percent-encodes one path component; a Windows drive's colon stays as it is.
const encodeComponent = (component: string) => encodeURIComponent(component).replace(/%3A/gi, ':');

/**
 * The address of a local file for a document that lives outside the program:
 * an absolute path ("/home/a/b.png", "C:\a\b.png", "\\server\share\b.png")
 * gives a file URL; a relative one stays relative, to be found beside the
 * exported file.
 */
export function localFileAddress(path: string): string {
  const slashed = path.replace(/\\/g, '/');
  const encoded = slashed.split('/').map(encodeComponent).join('/');
  if (slashed.startsWith('//')) return `file:${encoded}`;
  if (/^[A-Za-z]:\//.test(slashed)) return `file:///${encoded}`;
  if (slashed.startsWith('/')) return `file://${encoded}`;
  return encoded;
}
