/** The paper sizes the PDF export offers. */
export type PageSize = 'A4' | 'Letter';

/** Millimetres of margin on every printed page when none is chosen, so that they do not depend on the browser's own default. */
export const PRINT_MARGIN_MM = 15;

/** The page rule that makes the browser print on the chosen paper with the chosen margins. */
export function pageRule(size: PageSize, marginMm: number = PRINT_MARGIN_MM): string {
  return `@page {\n  size: ${size};\n  margin: ${marginMm}mm;\n}`;
}
