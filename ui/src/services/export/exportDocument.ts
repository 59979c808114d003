import type { OpenDocument } from '../../stores/editorStore';
import type { ExportFormat } from '../../stores/frameStore';
import { invoke, printPage } from '../native';
import type { SaveDialogOptions, ShellFiles } from '../shellFiles';
import { exportHtmlDocument, type ExportRenderOptions } from './exportRendering';
import type { PageSize } from './pageSetup';
import { markdownToPlainText } from './plainText';
import { besideDocument, withoutMarkdownExtension } from './suggestedPaths';

export type ExportStage = { step: 'rendering'; percent: number } | { step: 'printing' } | { step: 'writing' };

export interface ExportRequest {
  format: ExportFormat;
  document: OpenDocument;
  /** HTML and text: where to write; empty asks with a save dialog. PDF always asks. */
  outputPath: string;
  /** PDF: the paper printed on (A4 when not given). */
  pageSize?: PageSize;
  /** PDF: millimetres of margin on every side (15 when not given). */
  pageMargin?: number;
}

export interface ExportEnvironment extends Pick<ExportRenderOptions, 'pause' | 'readFont'> {
  files: ShellFiles;
  onStage?: (stage: ExportStage) => void;
}

const FILTERS = {
  pdf: { name: 'PDF 文件', extensions: ['pdf'] },
  html: { name: 'HTML 文件', extensions: ['html'] },
  txt: { name: '文本文件', extensions: ['txt'] },
};

/** What the save dialog of an export proposes: the document's name with the format's extension, in its folder. */
export function exportSaveOptions(document: OpenDocument | undefined, format: ExportFormat): SaveDialogOptions {
  const fileName = `${withoutMarkdownExtension(document?.name ?? '') || 'document'}.${format}`;
  return { defaultPath: besideDocument(document, fileName), filters: [FILTERS[format]] };
}

/** The save dialog's answer; a dialog that fails counts as cancelled. */
async function askForPath(files: ShellFiles, document: OpenDocument, format: ExportFormat): Promise<string | null> {
  try {
    return await files.showSaveDialog(exportSaveOptions(document, format));
  } catch (error) {
    console.error('[ExportDialog] save dialog failed:', error);
    return null;
  }
}

/**
 * Exports a document to PDF, HTML or plain text. Yields the path written, or
 * null when the user cancelled the file dialog; a failure is thrown with its
 * reason.
 */
export async function exportDocument(request: ExportRequest, environment: ExportEnvironment): Promise<string | null> {
  const { format, document } = request;
  const { files, onStage } = environment;
  const path = format === 'pdf' || !request.outputPath.trim() ? await askForPath(files, document, format) : request.outputPath;
  if (!path) return null;

  if (format === 'txt') {
    onStage?.({ step: 'writing' });
    await files.writeFile(path, new TextEncoder().encode(markdownToPlainText(document.content)));
    return path;
  }

  const html = await exportHtmlDocument(document.content, {
    ...environment,
    documentPath: document.path,
    // The page rule goes only into the page printed: the paper is the print's business.
    pageSize: format === 'pdf' ? (request.pageSize ?? 'A4') : undefined,
    pageMargin: request.pageMargin,
    onProgress: (percent) => onStage?.({ step: 'rendering', percent }),
  });
  if (format === 'html') {
    onStage?.({ step: 'writing' });
    await files.writeFile(path, new TextEncoder().encode(html));
    return path;
  }

  onStage?.({ step: 'printing' });
  try {
    await invoke('html_to_pdf', { htmlContent: html, outputPath: path });
  } catch (error) {
    console.error('[ExportDialog] headless browser not available, falling back to print dialog:', error);
    try {
      // The system print dialog instead, proposing the file asked for; the
      // page opens no windows of its own, so the program prints it.
      if (!(await printPage(html, path))) return null;
    } catch (fallback) {
      // Both ways failed: the browser's reason comes first, it says what to install.
      const reason = error instanceof Error ? error.message : String(error);
      throw new Error(`${reason}\n${fallback instanceof Error ? fallback.message : String(fallback)}`);
    }
  }
  return path;
}
