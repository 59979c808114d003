import fuzzysort, { type Prepared } from 'fuzzysort';

/** A file of the working folder, as the quick-open box lists it. */
export interface FolderFile {
  /** Below the working folder, as shown ("notes/plan.md"). */
  relative: string;
  /** The whole path, to open it. */
  path: string;
}

/** A file found for what was typed, with the positions of `relative` that matched it. */
export interface RankedFile extends FolderFile {
  matched: readonly number[];
  recent: boolean;
}

interface Entry {
  file: FolderFile;
  target: Prepared;
}

/** A working folder's files, prepared once for every search typed over them. */
export interface FileIndex {
  files: readonly FolderFile[];
  entries: readonly Entry[];
  byPath: ReadonlyMap<string, FolderFile>;
}

export const SHOWN_FILES = 50;

const WARM_UP_QUERIES = ['e', 'en', 'ent', 'en t', 'e nt'];
let warmedUp = false;

/**
 * Searches, once in the page's life, that have the engine compile the
 * matcher's paths (one letter, several, several words) on the first files
 * listed: the first keys typed would otherwise pay for that, at several
 * times a search's cost.
 */
function warmUp(entries: readonly Entry[]): void {
  if (warmedUp) return;
  warmedUp = true;
  for (const query of WARM_UP_QUERIES) fuzzysort.go(query, entries, { key: 'target', threshold: 0, limit: 1 });
}

/** The whole path of a file listed below `folder`, joined with one separator. */
export function pathInFolder(folder: string, relative: string): string {
  return folder.endsWith('/') ? folder + relative : `${folder}/${relative}`;
}

/**
 * Prepares every path for matching now, when a walk's answer arrives, rather
 * than on the first key typed: on 20,000 paths that first preparation costs
 * ten times a search.
 */
export function indexFolderFiles(folder: string, relatives: readonly string[]): FileIndex {
  const files = relatives.map((relative) => ({ relative, path: pathInFolder(folder, relative) }));
  const entries = files.map((file) => ({ file, target: fuzzysort.prepare(file.relative) }));
  warmUp(entries);
  return { files, entries, byPath: new Map(files.map((file) => [file.path, file])) };
}

/**
 * The files that match `query` (its characters in order, anywhere in the
 * path below the folder; words separated by blanks each match on their own):
 * the recently opened ones first, most recent first, then the others from the
 * best match down, at most `limit` in all. An empty query lists the recent
 * files, then the others in the folder's order.
 */
export function rankFiles(
  query: string,
  index: FileIndex,
  recentPaths: readonly string[],
  limit = SHOWN_FILES,
): RankedFile[] {
  const recent = recentPaths.flatMap((path) => {
    const file = index.byPath.get(path);
    return file ? [file] : [];
  });
  const recentSet = new Set(recent);
  const typed = query.trim();
  if (typed === '') {
    const others = index.files.filter((file) => !recentSet.has(file)).slice(0, Math.max(0, limit - recent.length));
    return [
      ...recent.slice(0, limit).map((file) => ranked(file, [], true)),
      ...others.map((file) => ranked(file, [], false)),
    ];
  }
  const recentMatches = fuzzysort.go(typed, recent, { key: 'relative', threshold: 0 });
  const byRecency = [...recentMatches].sort((a, b) => recent.indexOf(a.obj) - recent.indexOf(b.obj));
  const found = byRecency.slice(0, limit).map((match) => ranked(match.obj, match.indexes, true));
  // Asks for as many more as the recent ones might take from the list.
  const others = fuzzysort.go(typed, index.entries, { key: 'target', threshold: 0, limit: limit + found.length });
  for (const match of others) {
    if (found.length >= limit) break;
    if (!recentSet.has(match.obj.file)) found.push(ranked(match.obj.file, match.indexes, false));
  }
  return found;
}

const ranked = (file: FolderFile, matched: readonly number[], recent: boolean): RankedFile => ({
  ...file,
  matched: [...matched],
  recent,
});
