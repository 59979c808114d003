import type { FileSearchResult } from './searchTypes';

export interface SearchReportInput {
  /** The query and folder fields as typed. */
  query: string;
  folder: string;
  results: readonly FileSearchResult[];
  /** The moment of copying, already written in the user's local form. */
  exportedAt: string;
}

const countMatches = (results: readonly FileSearchResult[]) =>
  results.reduce((sum, result) => sum + result.matches.length, 0);

/** The plain-text report of every result that the search panel copies; each line ends with a line feed. */
export function buildSearchReport({ query, folder, results, exportedAt }: SearchReportInput): string {
  const lines = [
    `搜索关键词: "${query}"`,
    `搜索目录: ${folder === '' ? '(当前目录)' : folder}`,
    `结果数: ${results.length} 个文件, ${countMatches(results)} 处匹配`,
    `导出时间: ${exportedAt}`,
    '─'.repeat(60),
    '',
  ];
  for (const result of results) {
    lines.push(`📄 ${result.file_path}  (${result.matches.length} 处匹配)`, '─'.repeat(50));
    for (const match of result.matches) lines.push(`  L${match.line_number}: ${match.line_text.trim()}`);
    lines.push('');
  }
  return lines.map((line) => `${line}\n`).join('');
}
