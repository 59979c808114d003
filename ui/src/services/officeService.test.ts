import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeOffice, TOOL_MISSING, type FakeOffice } from '../testing/fakeOffice';
import { officeService } from './officeService';

let office: FakeOffice | undefined;
afterEach(() => {
  office?.remove();
  office = undefined;
  vi.restoreAllMocks();
});

const failureOf = (promise: Promise<unknown>) => promise.then(() => 'no failure', (error: Error) => error.message);

describe('officeService', () => {
  it('sends each command with its arguments and answers the content', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    office = installFakeOffice({ documents: { '/in/a.docx': '# A', '/in/b.xlsx': '| x |', '/in/c.pptx': '# C' } });
    expect(await officeService.importWord('/in/a.docx')).toBe('# A');
    expect(await officeService.importWord('/in/a.docx', false)).toBe('# A');
    expect(await officeService.importExcel('/in/b.xlsx')).toBe('| x |');
    expect(await officeService.importExcel('/in/b.xlsx', 'Data')).toBe('| x |');
    expect(await officeService.importPpt('/in/c.pptx')).toBe('# C');
    expect(await officeService.exportToWord('# W', '/out/w.docx')).toBe('/out/w.docx');
    expect(await officeService.exportToWord('# V', '/out/v.docx', { tableOfContents: true, documentPath: '/d/v.md' })).toBe('/out/v.docx');
    expect(await officeService.exportToExcel('| e |', '/out/e.xlsx')).toBe('/out/e.xlsx');
    expect(await officeService.exportToPpt('# P', '/out/p.pptx')).toBe('/out/p.pptx');
    expect(office.calls).toEqual([
      { command: 'office_import_word', args: { filePath: '/in/a.docx', includeImages: true } },
      { command: 'office_import_word', args: { filePath: '/in/a.docx', includeImages: false } },
      { command: 'office_import_excel', args: { filePath: '/in/b.xlsx', sheetName: null } },
      { command: 'office_import_excel', args: { filePath: '/in/b.xlsx', sheetName: 'Data' } },
      { command: 'office_import_ppt', args: { filePath: '/in/c.pptx' } },
      { command: 'office_export_word', args: { content: '# W', outputPath: '/out/w.docx', tableOfContents: false, documentPath: null } },
      { command: 'office_export_word', args: { content: '# V', outputPath: '/out/v.docx', tableOfContents: true, documentPath: '/d/v.md' } },
      { command: 'office_export_excel', args: { content: '| e |', outputPath: '/out/e.xlsx' } },
      { command: 'office_export_ppt', args: { content: '# P', outputPath: '/out/p.pptx' } },
    ]);
  });

  it('turns an answer without success into its error text or the fallback', async () => {
    const unsuccessful = (error: string | null) => () => ({ success: false, content: null, error, error_code: null });
    office = installFakeOffice({
      handlers: {
        office_import_word: unsuccessful('Word says no'),
        office_import_excel: unsuccessful(null),
        office_import_ppt: unsuccessful(null),
        office_export_word: unsuccessful(null),
        office_export_excel: unsuccessful(null),
        office_export_ppt: unsuccessful(null),
      },
    });
    vi.spyOn(console, 'log').mockImplementation(() => {});
    expect(await failureOf(officeService.importWord('/a.docx'))).toBe('Word says no');
    expect(await failureOf(officeService.importExcel('/a.xlsx'))).toBe('Failed to import Excel spreadsheet');
    expect(await failureOf(officeService.importPpt('/a.pptx'))).toBe('Failed to import PowerPoint presentation');
    expect(await failureOf(officeService.exportToWord('x', '/a.docx'))).toBe('Failed to export Word document');
    expect(await failureOf(officeService.exportToExcel('x', '/a.xlsx'))).toBe('Failed to export Excel spreadsheet');
    expect(await failureOf(officeService.exportToPpt('x', '/a.pptx'))).toBe('Failed to export PowerPoint presentation');
  });

  it('passes a rejected command through with its text', async () => {
    office = installFakeOffice({ available: false });
    expect(await failureOf(officeService.importPpt('/a.pptx'))).toBe(TOOL_MISSING);
  });

  it('answers availability and version without ever failing', async () => {
    office = installFakeOffice({ version: '2.1.0' });
    expect(await officeService.isOfficeAvailable()).toBe(true);
    expect(await officeService.getOfficeVersion()).toBe('2.1.0');
    office.remove();
    office = installFakeOffice({ available: false });
    expect(await officeService.isOfficeAvailable()).toBe(false);
    expect(await officeService.getOfficeVersion()).toBeNull();
  });

  it('imports by the extension, in any case, and refuses other files without a call', async () => {
    office = installFakeOffice({ documents: { '/d/Report.DOCX': 'w', '/d/t.xlsx': 'e', '/d/s.PpTx': 'p' } });
    expect(await officeService.importOfficeFile('/d/Report.DOCX')).toBe('w');
    expect(await officeService.importOfficeFile('/d/t.xlsx')).toBe('e');
    expect(await officeService.importOfficeFile('/d/s.PpTx')).toBe('p');
    expect(office.calls.map(({ command, args }) => [command, args])).toEqual([
      ['office_import_word', { filePath: '/d/Report.DOCX', includeImages: true }],
      ['office_import_excel', { filePath: '/d/t.xlsx', sheetName: null }],
      ['office_import_ppt', { filePath: '/d/s.PpTx' }],
    ]);
    expect(await failureOf(officeService.importOfficeFile('/d/photo.png'))).toBe('Unsupported file type: .png');
    expect(await failureOf(officeService.importOfficeFile('/d.x/README'))).toBe('Unsupported file type: .');
    expect(office.calls).toHaveLength(3);
  });
});
