import type { FolderDialogOptions, FolderEntry, ShellFolders } from '../services/shellFolders';

/**
 * Folders for tests: each path lists its entries, in the order given (as a
 * system lists them, unsorted); every read is recorded, a read can be made to
 * fail, and the folder dialog takes its answers from a queue.
 */
export function createFakeFolders(initial: Record<string, FolderEntry[]> = {}) {
  const listing = new Map(Object.entries(initial));
  const reads: string[] = [];
  const walks: string[] = [];
  const dialogs: FolderDialogOptions[] = [];
  const answers: (string | null | Error)[] = [];

  const folders: ShellFolders = {
    async readDir(path) {
      reads.push(path);
      const entries = listing.get(path);
      if (!entries) throw new Error(`Failed to read directory '${path}': No such file or directory`);
      return entries.map((entry) => ({ ...entry }));
    },
    async listFiles(folder, extensions) {
      walks.push(folder);
      if (!listing.has(folder)) throw new Error(`'${folder}' is not a directory`);
      const wanted = (name: string) => extensions.some((extension) => name.toLowerCase().endsWith(`.${extension}`));
      const below = (path: string, prefix: string): string[] =>
        (listing.get(path) ?? []).flatMap((entry) =>
          entry.isDirectory
            ? below(`${path}/${entry.name}`, `${prefix}${entry.name}/`)
            : wanted(entry.name)
              ? [prefix + entry.name]
              : [],
        );
      return below(folder, '');
    },
    async showFolderDialog(options) {
      dialogs.push(options);
      const answer = answers.shift();
      if (answer === undefined) throw new Error('no answer queued for the folder dialog');
      if (answer instanceof Error) throw answer;
      return answer;
    },
  };

  return {
    folders,
    /** Every folder read, in order. */
    reads,
    /** Every folder walked for its files, in order. */
    walks,
    /** What the folder dialog was asked each time. */
    dialogs,
    /** Sets what a folder holds; a folder without entries set cannot be read. */
    setFolder: (path: string, entries: FolderEntry[]) => listing.set(path, entries),
    removeFolder: (path: string) => listing.delete(path),
    /** Answers for the next folder dialogs: a path, null (cancelled) or an error. */
    answerDialogs: (...next: (string | null | Error)[]) => answers.push(...next),
  };
}

export type FakeFolders = ReturnType<typeof createFakeFolders>;

export const dir = (name: string): FolderEntry => ({ name, isDirectory: true });
export const file = (name: string): FolderEntry => ({ name, isDirectory: false });
