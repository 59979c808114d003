import { escapeHtml } from './escapeHtml';

// Columns of a plain-text table are separated by two or more blanks or by a tab.
const COLUMN_GAP = /\s{2,}|\t/;
// A rule under the header, e.g. "----  ---", "===  ===" or ":---  ---:".
const HEADER_RULE = /^[-=:]{2,}(?:\s{2,}[-=:]{2,})*$/;
// Only rules made of "-" and "=" are dropped from the body; one with ":" stays as a row.
const BODY_RULE = /^[-=]{2,}(?:\s{2,}[-=]{2,})*$/;

function linesOf(text: string): string[] {
  return text.trim().split('\n');
}

function nonEmptyCells(line: string): string[] {
  return line.trim().split(COLUMN_GAP).filter((cell) => cell.length > 0);
}

/** Whether an unlabelled code fence holds a table written with aligned columns. */
export function isAlignedTable(text: string): boolean {
  const lines = linesOf(text);
  if (lines.length < 2) return false;
  const columns = nonEmptyCells(lines[0]).length;
  if (columns < 2) return false;
  const rows = HEADER_RULE.test(lines[1].trim()) ? lines.slice(2) : lines.slice(1);
  return rows.every((line) => {
    const cells = nonEmptyCells(line).length;
    return cells === columns || cells === columns - 1;
  });
}

function cellsHtml(tag: 'th' | 'td', cells: string[]): string {
  return cells.map((cell) => `<${tag}>${escapeHtml(cell)}</${tag}>`).join('');
}

/** Draws a text that passed `isAlignedTable` as a real table inside a "table-code-block" pre. */
export function renderAlignedTable(text: string): string {
  const [headerLine, ...bodyLines] = linesOf(text);
  const header = headerLine.trim().split(COLUMN_GAP);
  const columns = header.length;
  const rows = bodyLines
    .map((line) => line.trim())
    .filter((line) => !BODY_RULE.test(line))
    .map((line) => `<tr>${cellsHtml('td', line.split(COLUMN_GAP).slice(0, columns))}</tr>`)
    .join('');
  return (
    '<pre class="table-code-block"><table>' +
    `<thead><tr>${cellsHtml('th', header)}</tr></thead>` +
    `<tbody>${rows}</tbody>` +
    '</table></pre>'
  );
}
