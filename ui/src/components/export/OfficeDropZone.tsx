import { useEffect, useRef, useState, type ReactNode } from 'react';
import { getFileName } from '../../services/fileService';
import { importedDocument } from '../../services/importedDocument';
import { officeService } from '../../services/officeService';
import { runOfficeTask } from '../../services/officeTask';
import { useEditorStore } from '../../stores/editorStore';
import { OFFICE_OPERATIONS } from '../../stores/officeStore';
import { useToastStore } from '../../stores/toastStore';
import { useAppServices } from '../AppServicesContext';

/** The shell's event for files dropped on the window: their full paths and where they fell. */
export const FILE_DROP = 'file-drop';

interface FileDrop {
  paths: string[];
  position?: { x: number; y: number };
}

const OFFICE_FILE = /\.(docx|xlsx|pptx)$/i;

/** Imports the Office files among dropped ones, one after another; a failure does not stop the rest. */
export async function importDroppedFiles(paths: string[]): Promise<void> {
  if (paths.length === 0 || !(await officeService.isOfficeAvailable())) return;
  const { addToast } = useToastStore.getState();
  for (const path of paths) {
    const name = getFileName(path);
    if (!OFFICE_FILE.test(name)) continue;
    addToast(`正在导入 ${name}...`, 'info');
    try {
      const markdown = await runOfficeTask(OFFICE_OPERATIONS.importFile, () => officeService.importOfficeFile(path));
      if (!markdown) continue;
      const document = importedDocument('drop', path, markdown);
      useEditorStore.getState().addFile(document);
      useEditorStore.getState().setActiveFile(document.id);
      addToast(`成功导入 ${name}`, 'success');
    } catch (error) {
      addToast(`导入 ${name} 失败: ${(error instanceof Error && error.message) || '导入失败'}`, 'error');
    }
  }
}

/**
 * Whether a drag brings files from outside. Files dragged from another
 * program come as "Files" in some web views and as a list of addresses
 * ("text/uri-list") in others; a link or a selection dragged within the page
 * can carry addresses too, so drags that started in the page never count.
 */
function draggingFiles(event: React.DragEvent, fromPage: boolean): boolean {
  const types = [...event.dataTransfer.types];
  return !fromPage && (types.includes('Files') || types.includes('text/uri-list'));
}

/**
 * The editor area as a place to drop Office files onto, while a document is
 * open. The page's own drop event carries no paths here; the shell reports
 * them with the point of the drop, which must lie inside the area.
 */
export function OfficeDropZone({ children }: { children: ReactNode }) {
  const { listen } = useAppServices();
  const hasDocument = useEditorStore((state) => state.files.some((file) => file.id === state.activeFileId));
  const [over, setOver] = useState(false);
  const zoneRef = useRef<HTMLDivElement>(null);
  const dragFromPage = useRef(false);

  useEffect(() => {
    const started = () => (dragFromPage.current = true);
    const ended = () => (dragFromPage.current = false);
    document.addEventListener('dragstart', started, true);
    document.addEventListener('dragend', ended, true);
    return () => {
      document.removeEventListener('dragstart', started, true);
      document.removeEventListener('dragend', ended, true);
    };
  }, []);

  useEffect(
    () =>
      listen(FILE_DROP, (payload) => {
        const drop = payload as FileDrop;
        const zone = zoneRef.current;
        if (!zone || !useEditorStore.getState().files.some((file) => file.id === useEditorStore.getState().activeFileId)) return;
        const target = drop.position && document.elementFromPoint(drop.position.x, drop.position.y);
        if (target && !zone.contains(target)) return;
        void importDroppedFiles(Array.isArray(drop.paths) ? drop.paths : []);
      }),
    [listen],
  );

  const accept = (event: React.DragEvent) => {
    if (!hasDocument || !draggingFiles(event, dragFromPage.current)) return;
    event.preventDefault();
    setOver(true);
  };

  return (
    <div
      ref={zoneRef}
      className="drop-zone"
      onDragEnter={accept}
      onDragOver={accept}
      onDragLeave={(event) => {
        if (!zoneRef.current?.contains(event.relatedTarget as Node | null)) setOver(false);
      }}
      onDrop={(event) => {
        setOver(false);
        // Files come through the shell; the page must not open them itself.
        // Text moved within the editor is dropped as usual.
        if (hasDocument && draggingFiles(event, dragFromPage.current)) event.preventDefault();
      }}
    >
      {children}
      {over && (
        <div className="drop-zone-overlay">
          <div>释放以导入 Office 文件</div>
          <div className="drop-zone-hint">支持 .docx / .xlsx / .pptx</div>
        </div>
      )}
    </div>
  );
}
