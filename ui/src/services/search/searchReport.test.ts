import { describe, expect, it } from 'vitest';
import { buildSearchReport } from './searchReport';

const RULE_60 = '─'.repeat(60);
const RULE_50 = '─'.repeat(50);

describe('buildSearchReport', () => {
  it('writes the header, then each file with its trimmed matching lines', () => {
    const report = buildSearchReport({
      query: ' 文档 ',
      folder: '/home/w/notes',
      exportedAt: '2024/5/1 08:30:12',
      results: [
        {
          file_path: '/home/w/notes/a.md',
          file_name: 'a.md',
          matches: [
            { line_number: 3, line_text: '   # 文档 title\t', match_start: 5, match_end: 11 },
            { line_number: 12, line_text: '文档', match_start: 0, match_end: 6 },
          ],
        },
        {
          file_path: '/home/w/notes/sub/b.txt',
          file_name: 'b.txt',
          matches: [{ line_number: 1, line_text: 'x 文档', match_start: 2, match_end: 8 }],
        },
      ],
    });
    expect(report).toBe(
      [
        '搜索关键词: " 文档 "',
        '搜索目录: /home/w/notes',
        '结果数: 2 个文件, 3 处匹配',
        '导出时间: 2024/5/1 08:30:12',
        RULE_60,
        '',
        '📄 /home/w/notes/a.md  (2 处匹配)',
        RULE_50,
        '  L3: # 文档 title',
        '  L12: 文档',
        '',
        '📄 /home/w/notes/sub/b.txt  (1 处匹配)',
        RULE_50,
        '  L1: x 文档',
        '',
        '',
      ].join('\n'),
    );
  });

  it('holds only the header, the rule and an empty line without results, naming an empty folder as the current one', () => {
    const report = buildSearchReport({ query: 'nothing', folder: '', exportedAt: 'now', results: [] });
    expect(report).toBe(
      `搜索关键词: "nothing"\n搜索目录: (当前目录)\n结果数: 0 个文件, 0 处匹配\n导出时间: now\n${RULE_60}\n\n`,
    );
  });
});
