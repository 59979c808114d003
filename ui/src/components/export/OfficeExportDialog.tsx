import { useState, type ReactNode } from 'react';
import { runOfficeTask } from '../../services/officeTask';
import { besideDocument, withoutExtension } from '../../services/export/suggestedPaths';
import { useEditorStore, type OpenDocument } from '../../stores/editorStore';
import { useFrameStore, type DialogName } from '../../stores/frameStore';
import { useOfficeStore } from '../../stores/officeStore';
import { useAppServices } from '../AppServicesContext';
import { Button } from '../Button';
import { Modal, type ModalSize } from '../Modal';
import { DialogActions, Field, PathField, ReadOnlyText } from './DialogParts';
import { toastExportDone, toastExportFailed } from './exportToasts';

export interface OfficeExportKind {
  dialog: DialogName;
  title: string;
  size: ModalSize;
  extension: string;
  filterName: string;
  /** The file name proposed without a document name. */
  defaultName: string;
  button: string;
  operation: string;
  /** Start of the success message, followed by the path. */
  done: string;
  /** Without an active document: Word and Excel show the dialog with the export disabled, PowerPoint shows none. */
  withoutDocument: 'disabled' | 'hidden';
  run: (markdown: string, outputPath: string) => Promise<string>;
}

/** The running operation's label with its per cent once there is progress. */
export function busyLabel(operation: string | null, progress: number): string {
  if (!operation) return '导出中...';
  return progress > 0 ? `${operation} ${Math.round(progress)}%` : operation;
}

interface OfficeExportDialogProps {
  kind: OfficeExportKind;
  /** Called before each export with the document sent. */
  beforeExport?: (document: OpenDocument | undefined) => void;
  children?: ReactNode;
}

/**
 * What the Word, Excel and PowerPoint export dialogs share: a chosen path
 * kept for the whole run, the source document, and the export with its
 * progress on the button.
 */
export function OfficeExportDialog({ kind, beforeExport, children }: OfficeExportDialogProps) {
  const { files } = useAppServices();
  const opened = useFrameStore((state) => state.openDialog === kind.dialog);
  const closeDialog = useFrameStore((state) => state.closeDialog);
  const document = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId));
  const { isProcessing, currentOperation, progress } = useOfficeStore();
  const [outputPath, setOutputPath] = useState('');

  const browse = async () => {
    const name = document ? `${withoutExtension(document.name)}.${kind.extension}` : kind.defaultName;
    try {
      const chosen = await files.showSaveDialog({
        defaultPath: besideDocument(document, name),
        filters: [{ name: kind.filterName, extensions: [kind.extension] }],
      });
      if (chosen) setOutputPath(chosen);
    } catch (error) {
      console.error(`[${kind.dialog}] save dialog failed:`, error);
    }
  };

  const run = async () => {
    beforeExport?.(document);
    try {
      await runOfficeTask(kind.operation, () => kind.run(document?.content ?? '', outputPath));
      toastExportDone(`${kind.done}${outputPath}`, outputPath);
      closeDialog();
    } catch (error) {
      toastExportFailed((error instanceof Error && error.message) || '导出失败');
    }
  };

  const cannotRun = !outputPath || isProcessing || !document;
  return (
    <Modal isOpen={opened && (document !== undefined || kind.withoutDocument === 'disabled')} onClose={closeDialog} title={kind.title} size={kind.size}>
      <Field label="输出路径">
        <PathField value={outputPath} placeholder="选择保存位置..." onBrowse={() => void browse()} />
      </Field>
      {document && (
        <Field label="源文件">
          <ReadOnlyText value={document.name} />
        </Field>
      )}
      {children}
      <DialogActions>
        <Button variant="secondary" disabled={isProcessing} onClick={closeDialog}>
          取消
        </Button>
        <Button variant="primary" disabled={cannotRun} onClick={() => void run()}>
          {isProcessing ? busyLabel(currentOperation, progress) : kind.button}
        </Button>
      </DialogActions>
    </Modal>
  );
}
