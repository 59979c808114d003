import { useFileStore } from '../../stores/fileStore';
import { useAppServices } from '../AppServicesContext';

/** The recently opened files, most recent first. */
export function RecentFilesList() {
  const { documents } = useAppServices();
  const recentFiles = useFileStore((state) => state.recentFiles);
  const { removeRecentFile, clearRecentFiles } = useFileStore.getState();

  if (recentFiles.length === 0) return <div className="sidebar-empty">没有最近打开的文件</div>;
  return (
    <div className="recent-list">
      <div className="sidebar-heading">最近打开</div>
      {recentFiles.map((file) => (
        <div key={file.path} className="sidebar-row recent-item" title={file.path} onClick={() => void documents.openFileByPath(file.path)}>
          <span aria-hidden="true">📄</span>
          <span className="sidebar-row-name">{file.name}</span>
          <button
            type="button"
            className="recent-remove"
            title="删除此记录"
            onClick={(event) => {
              event.stopPropagation();
              removeRecentFile(file.path);
            }}
          >
            ✕
          </button>
        </div>
      ))}
      <button type="button" className="recent-clear" onClick={clearRecentFiles}>
        清空列表
      </button>
    </div>
  );
}
