import { v4 as uuidv4 } from 'uuid';
import type { OpenDocument } from '../../stores/editorStore';
import { textFingerprint } from './recoveryRecords';

/** Reads a file as an unmodified document; fails when it cannot be read. */
export type ReadDocument = (path: string) => Promise<OpenDocument>;

/** Unsaved text to bring back: of a document left open by the last run, or of a closed tab. */
export interface UnsavedText {
  id: string;
  path: string;
  name: string;
  content: string;
  /** The fingerprint of the file's text the edits were made on. */
  base: string | null;
}

export interface RestoredText {
  /** One document, or two when the file changed since: the file as it is now, then the unsaved text on its own. */
  documents: OpenDocument[];
  changedOnDisk: boolean;
}

export function unsavedDocument(id: string, path: string, name: string, content: string): OpenDocument {
  const now = new Date();
  return {
    id,
    path,
    name,
    content,
    isModified: true,
    isSaved: false,
    createdAt: now,
    updatedAt: now,
    cursorPosition: { line: 1, column: 1 },
    scrollPosition: 0,
  };
}

/** "notes.md" → "notes（未保存的改动）.md": the copy keeps the extension a save proposes. */
export function besideName(name: string): string {
  const dot = name.lastIndexOf('.');
  const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  return `${stem}（未保存的改动）${extension}`;
}

/**
 * The document that holds unsaved text again. Its file is read to see whether
 * it still holds the text the edits were made on: then the edits go on over
 * it. When the file changed since, it opens as it is now and the unsaved text
 * becomes a document of its own beside it, so that neither overwrites the
 * other. A file that cannot be read any more keeps the text and its path
 * (saving writes it again).
 */
export async function restoreUnsavedText(text: UnsavedText, read: ReadDocument): Promise<RestoredText> {
  if (text.path === '') return { documents: [unsavedDocument(text.id, '', text.name, text.content)], changedOnDisk: false };
  let disk: OpenDocument;
  try {
    disk = await read(text.path);
  } catch {
    return { documents: [unsavedDocument(text.id, text.path, text.name, text.content)], changedOnDisk: false };
  }
  if (text.base !== null && textFingerprint(disk.content) === text.base) {
    return {
      documents: [{ ...disk, id: text.id, content: text.content, isModified: true, isSaved: false }],
      changedOnDisk: false,
    };
  }
  return {
    documents: [{ ...disk, id: text.id }, unsavedDocument(uuidv4(), '', besideName(text.name), text.content)],
    changedOnDisk: true,
  };
}
