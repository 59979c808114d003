import { useEffect, useState } from 'react';
import { exportDocument, exportSaveOptions, type ExportStage } from '../../services/export/exportDocument';
import type { PageSize } from '../../services/export/pageSetup';
import { useEditorStore } from '../../stores/editorStore';
import { useFrameStore, type ExportFormat } from '../../stores/frameStore';
import { useSettingsStore } from '../../stores/settingsStore';
import { useAppServices } from '../AppServicesContext';
import { Button } from '../Button';
import { Modal } from '../Modal';
import { ChoiceButtons, DialogActions, Field, PathField, ReadOnlyText } from './DialogParts';
import { toastExportDone, toastExportFailed } from './exportToasts';

const FORMATS: { value: ExportFormat; label: string }[] = [
  { value: 'pdf', label: 'PDF' },
  { value: 'html', label: 'HTML' },
  { value: 'txt', label: 'TXT' },
];

const FORMAT_NAMES: Record<ExportFormat, string> = { pdf: 'PDF', html: 'HTML', txt: 'TXT' };

function stageText(stage: ExportStage): string {
  if (stage.step === 'rendering') return `正在渲染文档 ${stage.percent}%`;
  return stage.step === 'printing' ? '正在生成 PDF...' : '正在写入文件...';
}

/** PDF, HTML and plain-text export of the active document. */
export function ExportDialog() {
  const { files } = useAppServices();
  const isOpen = useFrameStore((state) => state.openDialog === 'export');
  const format = useFrameStore((state) => state.exportFormat);
  const { setExportFormat, closeDialog } = useFrameStore.getState();
  const document = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId));
  const defaults = useSettingsStore((state) => state.export);
  const [pageSize, setPageSize] = useState<PageSize>(defaults.pdfPageSize);
  const [outputPath, setOutputPath] = useState('');
  const [busy, setBusy] = useState(false);
  const [stage, setStage] = useState<ExportStage | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  // Each time the dialog opens it proposes the paper chosen in the preferences.
  useEffect(() => {
    if (isOpen) setPageSize(defaults.pdfPageSize);
  }, [isOpen, defaults.pdfPageSize]);

  const browse = async () => {
    try {
      const chosen = await files.showSaveDialog(exportSaveOptions(document, format));
      if (chosen) setOutputPath(chosen);
    } catch (error) {
      console.error('[ExportDialog] save dialog failed:', error);
    }
  };

  const run = async () => {
    if (!document) return;
    setBusy(true);
    setFailure(null);
    try {
      const written = await exportDocument({ format, document, outputPath, pageSize, pageMargin: defaults.pdfMargin }, { files, onStage: setStage });
      if (written) {
        toastExportDone(`成功导出为 ${FORMAT_NAMES[format]}: ${written}`, written);
        closeDialog();
      }
    } catch (error) {
      console.error('[ExportDialog] export failed:', error);
      const reason = error instanceof Error ? error.message : String(error);
      setFailure(reason);
      toastExportFailed(`导出失败: ${reason}`);
    } finally {
      setBusy(false);
      setStage(null);
    }
  };

  return (
    <Modal isOpen={isOpen} onClose={closeDialog} title="导出文档" size="md">
      <Field label="导出格式">
        <ChoiceButtons choices={FORMATS} value={format} onChange={setExportFormat} />
      </Field>
      {format === 'pdf' ? (
        <>
          <Field label="页面大小">
            <select className="dialog-input" value={pageSize} onChange={(event) => setPageSize(event.target.value as PageSize)}>
              <option value="A4">A4</option>
              <option value="Letter">Letter</option>
            </select>
          </Field>
          <p className="dialog-note">使用系统 Chrome / Edge 无头模式直接生成 PDF。如未安装浏览器，将回退到打印对话框。</p>
        </>
      ) : (
        <Field label="输出路径">
          <PathField value={outputPath} placeholder="选择保存位置..." onChange={setOutputPath} onBrowse={() => void browse()} />
        </Field>
      )}
      <Field label="源文件">
        <ReadOnlyText value={document?.name ?? ''} />
      </Field>
      {stage && (
        <div className="dialog-progress">
          <progress max={100} value={stage.step === 'rendering' ? stage.percent : undefined} />
          <span>{stageText(stage)}</span>
        </div>
      )}
      {failure && (
        <div className="dialog-error" role="alert">
          导出失败: {failure}
        </div>
      )}
      <DialogActions>
        <Button variant="secondary" onClick={closeDialog}>
          取消
        </Button>
        <Button variant="primary" disabled={busy} onClick={() => void run()}>
          {busy ? '导出中...' : '导出'}
        </Button>
      </DialogActions>
    </Modal>
  );
}
