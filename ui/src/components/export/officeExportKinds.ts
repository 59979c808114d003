import { officeService } from '../../services/officeService';
import { OFFICE_OPERATIONS } from '../../stores/officeStore';
import type { OfficeExportKind } from './OfficeExportDialog';

export const WORD_EXPORT: OfficeExportKind = {
  dialog: 'word',
  title: '导出为 Word 文档',
  size: 'lg',
  extension: 'docx',
  filterName: 'Word 文档',
  defaultName: 'document.docx',
  button: '导出',
  operation: OFFICE_OPERATIONS.exportWord,
  done: '成功导出为 Word: ',
  withoutDocument: 'disabled',
  run: (markdown, path) => officeService.exportToWord(markdown, path),
};

export const EXCEL_EXPORT: OfficeExportKind = {
  dialog: 'excel',
  title: '导出为 Excel 表格',
  size: 'md',
  extension: 'xlsx',
  filterName: 'Excel 工作簿',
  defaultName: 'document.xlsx',
  button: '导出',
  operation: OFFICE_OPERATIONS.exportExcel,
  done: '成功导出为 Excel: ',
  withoutDocument: 'disabled',
  run: (markdown, path) => officeService.exportToExcel(markdown, path),
};

export const PPT_EXPORT: OfficeExportKind = {
  dialog: 'ppt',
  title: '导出为 PPT 演示文稿',
  size: 'lg',
  extension: 'pptx',
  filterName: 'PPT 演示文稿',
  defaultName: 'presentation.pptx',
  button: '导出 PPT',
  operation: OFFICE_OPERATIONS.exportPpt,
  done: '成功导出为 PPT: ',
  withoutDocument: 'hidden',
  run: (markdown, path) => officeService.exportToPpt(markdown, path),
};
