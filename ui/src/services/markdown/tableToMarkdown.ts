/**
 * A table written back as Markdown. A row the renderer marked with its
 * written line keeps it: its pipes, its padding and the cells the renderer
 * left out; a cell whose text changed gets the new text inside its old
 * padding. The alignment row stays as written too. Rows without marks are
 * written "| a | b |".
 */
export function tableToMarkdown(table: Element, cellText: (cell: Element) => string): string {
  const lines: string[] = [];
  [...table.querySelectorAll('tr')].forEach((row, index) => {
    const cells = [...row.children].filter((cell) => cell.tagName === 'TH' || cell.tagName === 'TD');
    if (cells.length === 0) return;
    lines.push(rowToMarkdown(row.getAttribute('data-md-row'), cells.map(cellText)));
    if (index === 0 && cells.some((cell) => cell.tagName === 'TH')) {
      lines.push(table.getAttribute('data-md-align') ?? `| ${cells.map(alignment).join(' | ')} |`);
    }
  });
  return lines.join('\n');
}

function alignment(cell: Element): string {
  const align = (cell.getAttribute('style') ?? '').match(/text-align:\s*(left|right|center)/)?.[1];
  return { left: ':---', right: '---:', center: ':---:' }[align ?? ''] ?? '---';
}

interface WrittenRow {
  indent: string;
  leadingPipe: boolean;
  cells: string[];
  trailingPipe: boolean;
  end: string;
}

/** A row as the table rule reads it: split at every "|" without a backslash before it, outer pipes apart. */
function splitRow(line: string): WrittenRow {
  const indent = /^\s*/.exec(line)![0];
  const end = /\s*$/.exec(line.slice(indent.length))![0];
  const text = line.slice(indent.length, line.length - end.length);
  const cells: string[] = [];
  let from = 0;
  for (let at = 0; at < text.length; at += 1) {
    if (text[at] === '|' && text[at - 1] !== '\\') {
      cells.push(text.slice(from, at));
      from = at + 1;
    }
  }
  cells.push(text.slice(from));
  const leadingPipe = cells.length > 0 && cells[0] === '';
  if (leadingPipe) cells.shift();
  const trailingPipe = cells.length > 0 && cells[cells.length - 1] === '';
  if (trailingPipe) cells.pop();
  return { indent, leadingPipe, cells, trailingPipe, end };
}

function rowToMarkdown(written: string | null, texts: string[]): string {
  if (written === null) return `| ${texts.join(' | ')} |`;
  const row = splitRow(written);
  const cells = texts.flatMap((text, index) => {
    const cell = row.cells[index];
    // The renderer fills a short row with empty cells; they were never written.
    if (cell === undefined) return text === '' ? [] : [` ${text} `];
    if (cell.trim() === text) return [cell];
    const [, before, , after] = /^(\s*)([\s\S]*?)(\s*)$/.exec(cell)!;
    return [`${before}${text}${after}`];
  });
  cells.push(...row.cells.slice(texts.length));
  return `${row.indent}${row.leadingPipe ? '|' : ''}${cells.join('|')}${row.trailingPipe ? '|' : ''}${row.end}`;
}
