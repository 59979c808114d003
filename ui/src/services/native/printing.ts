import { invoke } from './bridge';

/**
 * Prints a standalone HTML page through the system's print dialog, from a
 * view of the program's own that runs no script. False when the user
 * cancelled.
 */
export function printPage(html: string): Promise<boolean> {
  return invoke<boolean>('shell:print_page', { html });
}
