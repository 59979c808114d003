import { useState } from 'react';
import { importedDocument } from '../../services/importedDocument';
import { officeService } from '../../services/officeService';
import { runOfficeTask } from '../../services/officeTask';
import { useEditorStore } from '../../stores/editorStore';
import { useFrameStore } from '../../stores/frameStore';
import { OFFICE_OPERATIONS, useOfficeStore } from '../../stores/officeStore';
import { useToastStore } from '../../stores/toastStore';
import { useAppServices } from '../AppServicesContext';
import { Button } from '../Button';
import { Modal } from '../Modal';
import { CheckBox, ChoiceButtons, DialogActions, Field, PathField } from './DialogParts';

type OfficeType = 'word' | 'excel' | 'powerpoint';

export const OFFICE_TYPES: Record<OfficeType, { label: string; extension: string }> = {
  word: { label: 'Word 文档 (.docx)', extension: 'docx' },
  excel: { label: 'Excel 表格 (.xlsx)', extension: 'xlsx' },
  powerpoint: { label: 'PPT 大纲 (.pptx)', extension: 'pptx' },
};

const TYPE_CHOICES = (Object.keys(OFFICE_TYPES) as OfficeType[]).map((value) => ({ value, label: OFFICE_TYPES[value].label }));

function typeOfPath(path: string): OfficeType | undefined {
  const extension = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
  return TYPE_CHOICES.find(({ value }) => OFFICE_TYPES[value].extension === extension)?.value;
}

/** Opens a Word, Excel or PowerPoint file as a new Markdown document. */
export function ImportDialog() {
  const { files } = useAppServices();
  const isOpen = useFrameStore((state) => state.openDialog === 'import');
  const closeDialog = useFrameStore((state) => state.closeDialog);
  const { isProcessing, currentOperation } = useOfficeStore();
  const [type, setType] = useState<OfficeType>('word');
  const [filePath, setFilePath] = useState('');
  const [includeImages, setIncludeImages] = useState(true);
  const [sheetName, setSheetName] = useState('');

  const browse = async () => {
    const { label, extension } = OFFICE_TYPES[type];
    try {
      const chosen = await files.showOpenDialog({ filters: [{ name: label, extensions: [extension] }] });
      if (!chosen) return;
      setFilePath(chosen);
      setType(typeOfPath(chosen) ?? type);
    } catch (error) {
      console.error('[ImportDialog] open dialog failed:', error);
    }
  };

  const run = async () => {
    const { addToast } = useToastStore.getState();
    const imports: Record<OfficeType, [string, () => Promise<string>]> = {
      word: [OFFICE_OPERATIONS.importWord, () => officeService.importWord(filePath, includeImages)],
      excel: [OFFICE_OPERATIONS.importExcel, () => officeService.importExcel(filePath, sheetName.trim() || undefined)],
      powerpoint: [OFFICE_OPERATIONS.importPpt, () => officeService.importPpt(filePath)],
    };
    try {
      const markdown = await runOfficeTask(...imports[type]);
      if (!markdown) return;
      const document = importedDocument('import', filePath, markdown);
      useEditorStore.getState().addFile(document);
      useEditorStore.getState().setActiveFile(document.id);
      addToast(`成功导入 ${OFFICE_TYPES[type].label}`, 'success');
      closeDialog();
    } catch (error) {
      addToast((error instanceof Error && error.message) || '导入失败', 'error');
    }
  };

  return (
    <Modal isOpen={isOpen} onClose={closeDialog} title="导入 Office 文档" size="lg">
      <Field label="文件类型">
        <ChoiceButtons choices={TYPE_CHOICES} value={type} onChange={setType} />
      </Field>
      <Field label="文件路径">
        <PathField value={filePath} placeholder="选择或输入文件路径..." onBrowse={() => void browse()} />
      </Field>
      {type === 'word' && (
        <Field label="Word 导入选项">
          <CheckBox label="包含图片（提取到文档目录）" checked={includeImages} onChange={setIncludeImages} />
        </Field>
      )}
      {type === 'excel' && (
        <Field label="Excel 导入选项">
          <div className="dialog-label">工作表名称（留空则导入第一个工作表）</div>
          <input className="dialog-input" type="text" placeholder="如 Sheet1" value={sheetName} onChange={(event) => setSheetName(event.target.value)} />
        </Field>
      )}
      <DialogActions>
        <Button variant="secondary" disabled={isProcessing} onClick={closeDialog}>
          取消
        </Button>
        <Button variant="primary" disabled={!filePath || isProcessing} onClick={() => void run()}>
          {isProcessing ? currentOperation ?? '处理中...' : '导入'}
        </Button>
      </DialogActions>
    </Modal>
  );
}
