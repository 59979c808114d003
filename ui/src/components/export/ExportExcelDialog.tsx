import { useState } from 'react';
import { Field } from './DialogParts';
import { OfficeExportDialog } from './OfficeExportDialog';
import { EXCEL_EXPORT } from './officeExportKinds';

/** Excel export: each table of the document becomes a sheet. The name field is kept; the native export names sheets itself. */
export function ExportExcelDialog() {
  const [sheetName, setSheetName] = useState('Sheet1');
  return (
    <OfficeExportDialog kind={EXCEL_EXPORT}>
      <Field label="工作表名称">
        <input className="dialog-input" type="text" value={sheetName} onChange={(event) => setSheetName(event.target.value)} />
      </Field>
    </OfficeExportDialog>
  );
}
