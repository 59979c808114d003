import { useCallback, useEffect, useRef, useState } from 'react';
import { findNode, mergeReading, nodesFor, withChildren, type FileTreeNode } from '../../services/explorer/fileTree';
import type { ShellFolders } from '../../services/shellFolders';

/**
 * The working folder's tree as far as it has been read. The root is read
 * whenever the folder changes; a folder is read when it is expanded, and read
 * again at each later expansion, so the tree follows changes on disk;
 * `refresh` reads the root and every expanded folder again.
 */
export function useFileTree(folders: ShellFolders, root: string | null) {
  const [roots, setRoots] = useState<FileTreeNode[]>([]);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [loading, setLoading] = useState(false);
  // Readings of an earlier working folder arrive too late to count.
  const rootGeneration = useRef(0);

  const readFolder = useCallback(
    async (path: string): Promise<FileTreeNode[]> => {
      try {
        return nodesFor(path, await folders.readDir(path));
      } catch (error) {
        console.error('Failed to load directory:', error);
        return [];
      }
    },
    [folders],
  );

  useEffect(() => {
    const generation = ++rootGeneration.current;
    setExpanded(new Set());
    if (!root) {
      setRoots([]);
      setLoading(false);
      return;
    }
    setLoading(true);
    void readFolder(root).then((nodes) => {
      if (generation !== rootGeneration.current) return;
      setRoots(nodes);
      setLoading(false);
    });
  }, [root, readFolder]);

  const loadFolder = useCallback(
    async (path: string, generation: number) => {
      const fresh = await readFolder(path);
      if (generation !== rootGeneration.current) return;
      setRoots((tree) => {
        const folder = findNode(tree, path);
        return folder ? withChildren(tree, path, mergeReading(folder.children, fresh)) : tree;
      });
    },
    [readFolder],
  );

  const toggle = useCallback(
    (folder: FileTreeNode) => {
      const opening = !expanded.has(folder.path);
      setExpanded((paths) => {
        const next = new Set(paths);
        if (opening) next.add(folder.path);
        else next.delete(folder.path);
        return next;
      });
      if (opening) void loadFolder(folder.path, rootGeneration.current);
    },
    [expanded, loadFolder],
  );

  /** Reads the root and every expanded folder again, keeping what is open. */
  const refresh = useCallback(async () => {
    if (!root) return;
    const generation = rootGeneration.current;
    // Parents first, so that a folder's new reading is in place before its subfolders'.
    const open = [...expanded].sort((a, b) => a.length - b.length);
    const [rootReading, ...readings] = await Promise.all([root, ...open].map(readFolder));
    if (generation !== rootGeneration.current) return;
    setRoots((tree) =>
      open.reduce((next, path, index) => {
        const folder = findNode(next, path);
        return folder ? withChildren(next, path, mergeReading(folder.children, readings[index])) : next;
      }, mergeReading(tree, rootReading)),
    );
  }, [root, expanded, readFolder]);

  const collapseAll = useCallback(() => setExpanded(new Set()), []);

  return { roots, expanded, loading, toggle, collapseAll, refresh };
}
