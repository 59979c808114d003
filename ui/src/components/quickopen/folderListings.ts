import type { ShellFolders } from '../../services/shellFolders';
import { indexFolderFiles, type FileIndex } from './fileRanking';

const sameFiles = (index: FileIndex, relatives: readonly string[]) =>
  index.files.length === relatives.length && index.files.every((file, at) => file.relative === relatives[at]);

/** The files quick open offers: what the program opens as a document. */
export const OPENABLE_EXTENSIONS = ['md', 'markdown', 'mdown', 'mkd', 'mkdn', 'txt'];

/**
 * The files of each folder walked so far, kept for the page's life. A box
 * opened again answers at once from the last walk while a new walk runs;
 * walks asked for while one of the same folder runs share it.
 */
export function createFolderListings(folders: Pick<ShellFolders, 'listFiles'>) {
  const walked = new Map<string, FileIndex>();
  const walking = new Map<string, Promise<FileIndex>>();

  function walk(folder: string): Promise<FileIndex> {
    const running = walking.get(folder);
    if (running) return running;
    const next = folders
      .listFiles(folder, OPENABLE_EXTENSIONS)
      .then((relatives) => {
        // An unchanged folder keeps its index: preparing 20,000 paths again would hold up the page for nothing.
        const earlier = walked.get(folder);
        if (earlier && sameFiles(earlier, relatives)) return earlier;
        const index = indexFolderFiles(folder, relatives);
        walked.set(folder, index);
        return index;
      })
      .finally(() => walking.delete(folder));
    walking.set(folder, next);
    return next;
  }

  return {
    /** The last walk of `folder`, if there was one. */
    cached: (folder: string): FileIndex | null => walked.get(folder) ?? null,
    walk,
  };
}

export type FolderListings = ReturnType<typeof createFolderListings>;
