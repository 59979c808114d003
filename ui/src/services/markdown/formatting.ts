// Markdown snippets that the editing commands insert around or in place of a selection.

export interface TaskItem {
  text: string;
  checked: boolean;
}

export const formatHeading = (level: number, text: string): string => `${'#'.repeat(level)} ${text}`;
export const formatBold = (text: string): string => `**${text}**`;
export const formatItalic = (text: string): string => `*${text}*`;
export const formatStrikethrough = (text: string): string => `~~${text}~~`;
export const formatInlineCode = (text: string): string => `\`${text}\``;
export const formatCodeBlock = (code: string, language = ''): string => `\`\`\`${language}\n${code}\n\`\`\``;
export const formatQuote = (text: string): string => `> ${text}`;
export const formatUnorderedList = (items: string[]): string => items.map((item) => `- ${item}`).join('\n');
export const formatOrderedList = (items: string[]): string =>
  items.map((item, index) => `${index + 1}. ${item}`).join('\n');
export const formatTaskList = (items: TaskItem[]): string =>
  items.map((item) => `- [${item.checked ? 'x' : ' '}] ${item.text}`).join('\n');
export const formatLink = (text: string, url: string): string => `[${text}](${url})`;
export const formatImage = (alt: string, src: string): string => `![${alt}](${src})`;
export const formatHorizontalRule = (): string => '---';

const tableLine = (cells: string[]): string => `| ${cells.join(' | ')} |`;

export const formatTable = (headers: string[], rows: string[][]): string =>
  [tableLine(headers), tableLine(headers.map(() => '---')), ...rows.map(tableLine)].join('\n');
