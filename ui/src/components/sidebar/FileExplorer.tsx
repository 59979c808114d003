import { Fragment } from 'react';
import { fileIcon, isOpenable, type FileTreeNode } from '../../services/explorer/fileTree';
import { useFileStore } from '../../stores/fileStore';
import { useAppServices } from '../AppServicesContext';
import { useFileTree } from './useFileTree';

/** The last step of a path, split at "/" or "\", ignoring a trailing separator. */
function folderName(path: string): string {
  return path.split(/[/\\]/).filter(Boolean).at(-1) ?? path;
}

interface TreeRowsProps {
  nodes: FileTreeNode[];
  depth: number;
  expanded: ReadonlySet<string>;
  onFolder: (node: FileTreeNode) => void;
  onFile: (node: FileTreeNode) => void;
}

function TreeRows({ nodes, depth, expanded, onFolder, onFile }: TreeRowsProps) {
  return nodes.map((node) => {
    const open = node.isDirectory && expanded.has(node.path);
    return (
      <Fragment key={node.path}>
        <div
          role="treeitem"
          aria-expanded={node.isDirectory ? open : undefined}
          className={`sidebar-row tree-row${node.isDirectory ? ' tree-folder' : ''}`}
          style={{ paddingLeft: depth * 16 + 8 }}
          title={node.path}
          onClick={() => (node.isDirectory ? onFolder(node) : onFile(node))}
        >
          <span className="tree-mark" aria-hidden="true">
            {node.isDirectory ? (open ? '▼' : '▶') : fileIcon(node.name)}
          </span>
          <span className="sidebar-row-name">{node.name}</span>
        </div>
        {open && <TreeRows nodes={node.children} depth={depth + 1} expanded={expanded} onFolder={onFolder} onFile={onFile} />}
      </Fragment>
    );
  });
}

/** The working folder as a tree; files of the listed types open as documents. */
export function FileExplorer() {
  const { folders, documents } = useAppServices();
  const currentDirectory = useFileStore((state) => state.currentDirectory);
  const { roots, expanded, loading, toggle, collapseAll, refresh } = useFileTree(folders, currentDirectory);

  async function chooseFolder(): Promise<void> {
    try {
      const chosen = await folders.showFolderDialog({ title: '选择工作目录', defaultPath: currentDirectory ?? undefined });
      if (!chosen) return;
      // Choosing the folder already shown reads nothing again; it only closes every folder.
      collapseAll();
      useFileStore.getState().setCurrentDirectory(chosen);
    } catch (error) {
      console.error('Failed to select directory:', error);
    }
  }

  function openFile(node: FileTreeNode): void {
    if (!isOpenable(node.name)) {
      console.warn('Unsupported file type:', node.name);
      return;
    }
    void documents.openFileByPath(node.path);
  }

  let body;
  if (loading) {
    body = (
      <div className="sidebar-empty">
        <span className="spinning" aria-hidden="true">⏳</span>
        <p>加载中...</p>
      </div>
    );
  } else if (roots.length === 0) {
    body = (
      <div className="sidebar-empty">
        <span className="sidebar-empty-icon" aria-hidden="true">📂</span>
        <p>未选择工作目录</p>
        <p className="sidebar-hint">点击"打开目录"选择文件夹</p>
      </div>
    );
  } else {
    body = (
      <div role="tree" className="file-tree">
        <TreeRows nodes={roots} depth={0} expanded={expanded} onFolder={toggle} onFile={openFile} />
      </div>
    );
  }

  return (
    <div className="file-explorer">
      <div className="explorer-header">
        <span className="sidebar-heading">文件浏览器</span>
        <button type="button" className="explorer-refresh" title="刷新" disabled={!currentDirectory} onClick={() => void refresh()}>
          ⟳
        </button>
        <button type="button" className="explorer-open" title="选择工作目录" onClick={() => void chooseFolder()}>
          打开目录
        </button>
      </div>
      {currentDirectory && (
        <div className="explorer-folder" title={currentDirectory}>
          📂 {folderName(currentDirectory)}
        </div>
      )}
      {body}
    </div>
  );
}
