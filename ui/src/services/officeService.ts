import { getFileName } from './fileService';
import { invoke } from './native';

/** The answer of every Office import and export command. */
export interface OfficeResult {
  success: boolean;
  /** Exports: the output path; imports: the Markdown. */
  content: string | null;
  error: string | null;
  error_code?: string | null;
}

export interface OfficeHealth {
  available: boolean;
  version: string | null;
  error: string | null;
}

/** Progress of a native Office export, sent as "office-export-progress". */
export interface ExportProgress {
  current: number;
  total: number;
  progress: number;
  exportType: 'word' | 'ppt' | 'excel';
}

export interface WordExportOptions {
  /** A table of contents over the headings opens the document. */
  tableOfContents?: boolean;
  documentPath?: string;
}

export const OFFICE_EXPORT_PROGRESS = 'office-export-progress';

/** One slide of a PowerPoint export, as the export will make it. */
export interface SlideEntry {
  kind: 'chapter' | 'content';
  title: string;
}

async function officeCommand(command: string, args: Record<string, unknown>, failure: string): Promise<string> {
  const result = await invoke<OfficeResult>(command, args);
  if (!result.success) throw new Error(result.error || failure);
  return result.content ?? '';
}

async function healthCheck(): Promise<OfficeHealth | null> {
  try {
    return await invoke<OfficeHealth>('office_health_check');
  } catch {
    return null;
  }
}

/**
 * The native Office commands as the dialogs use them. A rejected command
 * passes through unchanged; an answer without success becomes an error with
 * the answer's text or a fallback.
 */
export const officeService = {
  async isOfficeAvailable(): Promise<boolean> {
    return (await healthCheck())?.available ?? false;
  },

  async getOfficeVersion(): Promise<string | null> {
    return (await healthCheck())?.version ?? null;
  },

  importWord(filePath: string, includeImages = true): Promise<string> {
    return officeCommand('office_import_word', { filePath, includeImages }, 'Failed to import Word document');
  },

  /** `documentPath`: where the document is saved, from which its relative image paths are read (empty for none). */
  async exportToWord(content: string, outputPath: string, options: WordExportOptions = {}): Promise<string> {
    console.log('[officeService.exportToWord]', {
      contentLength: content.length,
      contentStart: content.slice(0, 300),
      outputPath,
    });
    const args = {
      content,
      outputPath,
      tableOfContents: options.tableOfContents ?? false,
      documentPath: options.documentPath || null,
    };
    const result = await officeCommand('office_export_word', args, 'Failed to export Word document');
    console.log('[officeService.exportToWord] result:', result);
    return result;
  },

  importExcel(filePath: string, sheetName?: string): Promise<string> {
    return officeCommand(
      'office_import_excel',
      { filePath, sheetName: sheetName ?? null },
      'Failed to import Excel spreadsheet',
    );
  },

  exportToExcel(content: string, outputPath: string): Promise<string> {
    return officeCommand('office_export_excel', { content, outputPath }, 'Failed to export Excel spreadsheet');
  },

  exportToPpt(content: string, outputPath: string): Promise<string> {
    return officeCommand('office_export_ppt', { content, outputPath }, 'Failed to export PowerPoint presentation');
  },

  /**
   * The slides the PowerPoint export makes of `content`, laid out by the core
   * exactly as the export does; pictures are measured beside `documentPath`.
   */
  slideOutline(content: string, documentPath?: string | null): Promise<SlideEntry[]> {
    return invoke<SlideEntry[]>('office_slide_outline', { content, outputPath: documentPath ?? null });
  },

  importPpt(filePath: string): Promise<string> {
    return officeCommand('office_import_ppt', { filePath }, 'Failed to import PowerPoint presentation');
  },

  /** Imports by the file's extension: a Word document with its images, a workbook's first sheet, a presentation. */
  importOfficeFile(filePath: string): Promise<string> {
    const name = getFileName(filePath);
    const dot = name.lastIndexOf('.');
    const extension = dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
    switch (extension) {
      case 'docx':
        return officeService.importWord(filePath, true);
      case 'xlsx':
        return officeService.importExcel(filePath);
      case 'pptx':
        return officeService.importPpt(filePath);
      default:
        return Promise.reject(new Error(`Unsupported file type: .${extension}`));
    }
  },
};

export type OfficeService = typeof officeService;
