import type { OpenDocument } from '../stores/editorStore';
import { withoutExtension } from './export/suggestedPaths';
import { getFileName } from './fileService';

function randomBase36(length: number): string {
  const digits = crypto.getRandomValues(new Uint8Array(length));
  return Array.from(digits, (digit) => (digit % 36).toString(36)).join('');
}

/**
 * A new document holding the Markdown an Office file was turned into. It has
 * no path yet: saving it asks where, so the Office file is never overwritten.
 */
export function importedDocument(idPrefix: 'import' | 'drop', filePath: string, markdown: string): OpenDocument {
  const now = new Date();
  return {
    id: `${idPrefix}-${now.getTime()}-${randomBase36(6)}`,
    path: '',
    name: `${withoutExtension(getFileName(filePath)) || 'Imported'}.md`,
    content: markdown,
    isModified: false,
    isSaved: false,
    createdAt: now,
    updatedAt: now,
    cursorPosition: { line: 1, column: 1 },
    scrollPosition: 0,
  };
}
