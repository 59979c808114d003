import { describe, expect, it } from 'vitest';
import { parseMarkdown } from './markdownService';
import { htmlToElement } from './testDom';

const fence = (body: string, language = '') => `\`\`\`${language}\n${body}\n\`\`\`\n`;

function tableOf(markdown: string) {
  const root = htmlToElement(parseMarkdown(markdown));
  const table = root.querySelector('pre.table-code-block > table');
  if (!table) return { table: null, code: root.querySelector('pre.hljs > code')?.textContent ?? null };
  const texts = (row: Element, cell: string) => [...row.querySelectorAll(cell)].map((c) => c.textContent);
  return {
    table: {
      header: texts(table.querySelector('thead > tr')!, 'th'),
      body: [...table.querySelectorAll('tbody > tr')].map((row) => texts(row, 'td')),
    },
    code: null,
  };
}

describe('plain-text tables in unlabelled fences', () => {
  it.each([
    { name: 'two aligned columns', body: 'Name  Age\nTom  20', header: ['Name', 'Age'], rows: [['Tom', '20']] },
    { name: 'a dashed separator', body: 'Name  Age\n----  ---\nTom  20', header: ['Name', 'Age'], rows: [['Tom', '20']] },
    {
      name: 'a separator with colons, kept as a row',
      body: 'Name  Age\n:---  ---:\nTom  20',
      header: ['Name', 'Age'],
      rows: [[':---', '---:'], ['Tom', '20']],
    },
    {
      name: 'a rule further down, skipped',
      body: 'Name  Age\nTom  20\n===  ==\nAnn  31',
      header: ['Name', 'Age'],
      rows: [['Tom', '20'], ['Ann', '31']],
    },
    { name: 'a row one cell short', body: 'A  B  C\n1  2', header: ['A', 'B', 'C'], rows: [['1', '2']] },
    { name: 'tab-separated cells', body: 'A\tB\nx\ty', header: ['A', 'B'], rows: [['x', 'y']] },
    {
      name: 'surrounding blank lines and indentation',
      body: '\n   Key     Value\n   a       1   \n',
      header: ['Key', 'Value'],
      rows: [['a', '1']],
    },
    { name: 'markup in cells, escaped', body: '<b>  a&b\n"x"  y', header: ['<b>', 'a&b'], rows: [['"x"', 'y']] },
  ])('draws $name as a table', ({ body, header, rows }) => {
    expect(tableOf(fence(body)).table).toEqual({ header, body: rows });
  });

  it.each([
    { name: 'a fence marked text', markdown: fence('Name  Age\nTom  20', 'text') },
    { name: 'a row two cells short', markdown: fence('A  B  C\n1') },
    { name: 'a single line', markdown: fence('A  B') },
    { name: 'a one-column header', markdown: fence('A\n1  2') },
    { name: 'single blanks between words', markdown: fence('Name Age\nTom 20') },
  ])('keeps $name as plain code', ({ markdown }) => {
    const { table, code } = tableOf(markdown);
    expect(table).toBeNull();
    expect(code).toBe(markdown.split('\n').slice(1, -2).join('\n') + '\n');
  });

  it('writes no whitespace between the table elements', () => {
    expect(parseMarkdown(fence('A  B\n1  2'))).toBe(
      '<pre class="table-code-block"><table><thead><tr><th>A</th><th>B</th></tr></thead>' +
        '<tbody><tr><td>1</td><td>2</td></tr></tbody></table></pre>\n',
    );
  });

  it('drops cells beyond the header width', () => {
    // The separator line is exempt from the cell count, so only it can be wider than the header.
    expect(tableOf(fence('A  B\n:--  --  --\n1  2')).table?.body).toEqual([[':--', '--'], ['1', '2']]);
  });
});
