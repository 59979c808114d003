import { useState } from 'react';
import type { OpenDocument } from '../../stores/editorStore';
import { useAppServices } from '../AppServicesContext';
import { CheckBox, Field, PathField } from './DialogParts';
import { OfficeExportDialog } from './OfficeExportDialog';
import { WORD_EXPORT } from './officeExportKinds';

function logActiveFile(document: OpenDocument | undefined) {
  const content: unknown = document?.content;
  console.log('[ExportWordDialog] activeFile:', {
    id: document?.id,
    name: document?.name,
    contentLength: typeof content === 'string' ? content.length : 0,
    contentType: typeof content,
    contentStart: typeof content === 'string' ? content.slice(0, 200) : '(null/undefined)',
  });
}

/** Word export. The options are kept for the whole run; the native export has no place for them yet. */
export function ExportWordDialog() {
  const { files } = useAppServices();
  const [tableOfContents, setTableOfContents] = useState(true);
  const [codeColours, setCodeColours] = useState(true);
  const [useTemplate, setUseTemplate] = useState(false);
  const [templatePath, setTemplatePath] = useState('');

  const browseTemplate = async () => {
    try {
      const chosen = await files.showOpenDialog({ filters: [{ name: 'Word 模板', extensions: ['docx'] }] });
      if (chosen) setTemplatePath(chosen);
    } catch (error) {
      console.error('[ExportWordDialog] open dialog failed:', error);
    }
  };

  return (
    <OfficeExportDialog kind={WORD_EXPORT} beforeExport={logActiveFile}>
      <Field label="导出选项">
        <CheckBox label="包含目录（基于标题自动生成）" checked={tableOfContents} onChange={setTableOfContents} />
        <CheckBox label="保留代码高亮" checked={codeColours} onChange={setCodeColours} />
        <CheckBox label="使用模板（选择 .docx 模板）" checked={useTemplate} onChange={setUseTemplate} />
        {useTemplate && <PathField value={templatePath} placeholder="模板文件路径..." onBrowse={() => void browseTemplate()} />}
      </Field>
    </OfficeExportDialog>
  );
}
