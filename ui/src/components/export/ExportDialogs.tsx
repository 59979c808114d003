import { useEffect } from 'react';
import { OFFICE_EXPORT_PROGRESS, type ExportProgress } from '../../services/officeService';
import { useOfficeStore } from '../../stores/officeStore';
import { useAppServices } from '../AppServicesContext';
import { ExportDialog } from './ExportDialog';
import { ExportExcelDialog } from './ExportExcelDialog';
import { ExportPptDialog } from './ExportPptDialog';
import { ExportWordDialog } from './ExportWordDialog';
import { ImportDialog } from './ImportDialog';

/** The export and import dialogs; they stay for the whole run so that their fields are kept. */
export function ExportDialogs() {
  const { listen } = useAppServices();
  useEffect(
    () =>
      listen(OFFICE_EXPORT_PROGRESS, (payload) => {
        const { progress } = payload as ExportProgress;
        if (typeof progress === 'number') useOfficeStore.getState().setProgress(progress);
      }),
    [listen],
  );
  return (
    <>
      <ExportDialog />
      <ExportWordDialog />
      <ExportExcelDialog />
      <ExportPptDialog />
      <ImportDialog />
    </>
  );
}
