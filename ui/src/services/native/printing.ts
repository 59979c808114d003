import { invoke } from './bridge';

/**
 * Prints a standalone HTML page through the system's print dialog, from a
 * view of the program's own that runs no script; the dialog proposes
 * printing to `pdfPath` when given. False when the user cancelled.
 */
export function printPage(html: string, pdfPath?: string): Promise<boolean> {
  return invoke<boolean>('shell:print_page', { html, pdfPath: pdfPath ?? null });
}
