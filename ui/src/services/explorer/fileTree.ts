import { ALL_TEXT_EXTENSIONS } from '../search/fileTypes';
import type { FolderEntry } from '../shellFolders';

export interface FileTreeNode {
  name: string;
  /** The parent's path, "/" and the name, on every platform. */
  path: string;
  isDirectory: boolean;
  /** The folder's entries have been read. */
  isLoaded: boolean;
  /** Folders only; empty until loaded. */
  children: FileTreeNode[];
}

/** The path of an entry of `folder`; a folder that already ends in a separator ("/", "C:\") gets no second one. */
export function childPath(folder: string, name: string): string {
  return /[/\\]$/.test(folder) ? `${folder}${name}` : `${folder}/${name}`;
}

const collator = new Intl.Collator();

/** Folders first, each group in the locale's name order. */
export function compareNodes(a: FileTreeNode, b: FileTreeNode): number {
  if (a.isDirectory !== b.isDirectory) return a.isDirectory ? -1 : 1;
  return collator.compare(a.name, b.name);
}

/** Unloaded nodes for a folder's entries, in display order. */
export function nodesFor(folder: string, entries: readonly FolderEntry[]): FileTreeNode[] {
  return entries
    .map((entry) => ({
      name: entry.name,
      path: childPath(folder, entry.name),
      isDirectory: entry.isDirectory,
      isLoaded: false,
      children: [],
    }))
    .sort(compareNodes);
}

/**
 * The new reading of a folder, keeping what was already known below the
 * subfolders that are still there, so that a re-read does not close what the
 * user had open.
 */
export function mergeReading(previous: readonly FileTreeNode[], fresh: readonly FileTreeNode[]): FileTreeNode[] {
  const known = new Map(previous.filter((node) => node.isDirectory).map((node) => [node.path, node]));
  return fresh.map((node) => (node.isDirectory && known.get(node.path)) || node);
}

const isBelow = (path: string, folder: string) => path.startsWith(`${folder}/`);

/** The tree with the folder at `path` loaded with `children`; unchanged when the folder is no longer in it. */
export function withChildren(nodes: readonly FileTreeNode[], path: string, children: FileTreeNode[]): FileTreeNode[] {
  return nodes.map((node) => {
    if (!node.isDirectory) return node;
    if (node.path === path) return { ...node, isLoaded: true, children };
    if (!isBelow(path, node.path) || node.children.length === 0) return node;
    const below = withChildren(node.children, path, children);
    return below.every((child, index) => child === node.children[index]) ? node : { ...node, children: below };
  });
}

export function findNode(nodes: readonly FileTreeNode[], path: string): FileTreeNode | undefined {
  for (const node of nodes) {
    if (node.path === path) return node;
    if (node.isDirectory && isBelow(path, node.path)) {
      const found = findNode(node.children, path);
      if (found) return found;
    }
  }
  return undefined;
}

/** The lower-cased text after the last "." of a name; the whole name when it has none. */
export function typeOf(name: string): string {
  return name.slice(name.lastIndexOf('.') + 1).toLowerCase();
}

/** The folder search's text types, and two file names that are types of their own. */
const OPENABLE_TYPES = new Set([...ALL_TEXT_EXTENSIONS, 'dockerfile', 'gitignore']);

/** Whether the explorer opens the file as a document; a name ending in "." counts as having no type. */
export function isOpenable(name: string): boolean {
  const type = typeOf(name);
  return type === '' || OPENABLE_TYPES.has(type);
}

const ICONS: [readonly string[], string][] = [
  [['md', 'markdown'], '📝'],
  [['json', 'xml', 'yaml', 'yml', 'toml'], '⚙️'],
  [['js', 'ts', 'jsx', 'tsx'], '💻'],
  [['html', 'htm', 'css', 'scss', 'sass', 'less'], '🌐'],
  [['py'], '🐍'],
  [['java'], '☕'],
  [['go'], '🐹'],
  [['rs'], '🦀'],
  [['sh', 'bash', 'zsh'], '🔧'],
  [['sql'], '🗄️'],
  [['dockerfile'], '🐳'],
];
const ICON_BY_TYPE = new Map(ICONS.flatMap(([types, icon]) => types.map((type) => [type, icon] as const)));

/** A file's icon by its type; text files and every other type get the page. */
export function fileIcon(name: string): string {
  return ICON_BY_TYPE.get(typeOf(name)) ?? '📄';
}
