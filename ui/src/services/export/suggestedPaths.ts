import type { OpenDocument } from '../../stores/editorStore';

/** The name without a trailing ".md" in any case. */
export const withoutMarkdownExtension = (name: string) => name.replace(/\.md$/i, '');

/** The name without the part from its last dot on (a leading dot is part of the name). */
export function withoutExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

/** Where a save dialog starts: the file name in the document's folder, or alone for a document never saved. */
export function besideDocument(document: Pick<OpenDocument, 'path'> | undefined, fileName: string): string {
  const path = document?.path ?? '';
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut >= 0 ? path.slice(0, cut + 1) + fileName : fileName;
}
