import { useState } from 'react';
import { officeService } from '../../services/officeService';
import { useEditorStore, type OpenDocument } from '../../stores/editorStore';
import { CheckBox, Field } from './DialogParts';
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

/** Word export: a table of contents over the headings when asked; images are read beside the document. */
export function ExportWordDialog() {
  const [tableOfContents, setTableOfContents] = useState(true);
  const documentPath = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId)?.path ?? '');
  const kind = {
    ...WORD_EXPORT,
    run: (markdown: string, outputPath: string) =>
      officeService.exportToWord(markdown, outputPath, { tableOfContents, documentPath }),
  };

  return (
    <OfficeExportDialog kind={kind} beforeExport={logActiveFile}>
      <Field label="导出选项">
        <CheckBox label="包含目录（基于标题自动生成）" checked={tableOfContents} onChange={setTableOfContents} />
      </Field>
    </OfficeExportDialog>
  );
}
