/** Every extension the search looks at by default, in this order. */
export const ALL_TEXT_EXTENSIONS: readonly string[] = [
  'md', 'markdown', 'txt', 'json', 'js', 'ts', 'jsx', 'tsx', 'html', 'htm', 'css', 'scss', 'sass', 'less',
  'xml', 'yaml', 'yml', 'py', 'java', 'c', 'cpp', 'h', 'hpp', 'cs', 'go', 'rs', 'rb', 'php', 'sh', 'bash',
  'zsh', 'ps1', 'sql', 'log', 'ini', 'conf', 'cfg', 'toml', 'env',
];

export interface SearchFileType {
  label: string;
  extensions: readonly string[];
}

/** The choices of the panel's file-type filter; the first is the default. */
export const SEARCH_FILE_TYPES: readonly SearchFileType[] = [
  { label: '所有文本文件', extensions: ALL_TEXT_EXTENSIONS },
  { label: 'Markdown (.md/.txt)', extensions: ['md', 'markdown', 'txt'] },
  { label: 'JavaScript/TypeScript', extensions: ['js', 'ts', 'jsx', 'tsx'] },
  { label: '前端 (HTML/CSS)', extensions: ['html', 'htm', 'css', 'scss', 'sass', 'less'] },
  { label: '配置/数据文件', extensions: ['json', 'xml', 'yaml', 'yml', 'toml', 'ini', 'conf', 'cfg', 'env'] },
  { label: '后端语言', extensions: ['py', 'java', 'c', 'cpp', 'h', 'hpp', 'cs', 'go', 'rs', 'rb', 'php'] },
  { label: 'SQL', extensions: ['sql'] },
  { label: 'Shell 脚本', extensions: ['sh', 'bash', 'zsh', 'ps1'] },
  { label: '日志', extensions: ['log'] },
];
