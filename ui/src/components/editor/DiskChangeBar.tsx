import { useEditorStore } from '../../stores/editorStore';
import { useAppServices } from '../AppServicesContext';

export const DISK_CHANGED_MESSAGE = '此文件已在磁盘上被其他程序修改，你有未保存的修改。';

/**
 * Above the editor while the document's file changed on disk under the
 * user's unsaved edits: take the file's text (after confirming) or keep
 * one's own, which the next save then writes.
 */
export function DiskChangeBar({ documentId }: { documentId: string }) {
  const { documents } = useAppServices();
  const change = useEditorStore((state) => state.files.find((file) => file.id === documentId)?.diskChange);
  if (change !== 'changed') return null;
  return (
    <div className="disk-change-bar" role="alert">
      <span className="disk-change-message">{DISK_CHANGED_MESSAGE}</span>
      <button type="button" className="disk-change-button" onClick={() => void documents.reloadFromDisk(documentId)}>
        重新加载
      </button>
      <button type="button" className="disk-change-button" onClick={() => void documents.keepMyVersion(documentId)}>
        保留我的版本
      </button>
    </div>
  );
}
