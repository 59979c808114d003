import MarkdownIt from 'markdown-it';

/** markdown-it's own escaping ("&", "<", ">" and the double quote), so our markup matches its output. */
export const escapeHtml: (text: string) => string = new MarkdownIt().utils.escapeHtml;
