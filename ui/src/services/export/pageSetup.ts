/** The paper sizes the PDF export offers. */
export type PageSize = 'A4' | 'Letter';

/** Margins of every printed page, so that they do not depend on the browser's own default. */
export const PRINT_MARGIN = '15mm';

/** The page rule that makes the browser print on the chosen paper with the margins above. */
export function pageRule(size: PageSize): string {
  return `@page {\n  size: ${size};\n  margin: ${PRINT_MARGIN};\n}`;
}
