/**
 * The plain-text export: Markdown markup is taken away by these rules, in
 * this order, each applied to every occurrence. White space in the line-start
 * rules includes a line feed, so a bare ">" line joins the next one.
 */
const RULES: readonly [RegExp, string][] = [
  [/#{1,6}\s/g, ''], // heading marks, wherever they stand
  [/\*\*(.+?)\*\*/g, '$1'], // bold
  [/\*(.+?)\*/g, '$1'], // italic
  [/~~(.+?)~~/g, '$1'], // strike-through
  [/```[\s\S]*?```/g, ''], // fenced code, with its content
  [/`(.+?)`/g, '$1'], // inline code
  [/!\[([^\]]*)\]\([^)]*\)/g, '$1'], // images: their alternative text
  [/\[([^\]]*)\]\([^)]*\)/g, '$1'], // links: their text
  [/^>\s/gm, ''], // quotes
  [/^[-*+]\s/gm, ''], // bullets
  [/^\d+\.\s/gm, ''], // numbers of ordered lists
  [/---/g, ''], // rules and table separators
];

export function markdownToPlainText(markdown: string): string {
  return RULES.reduce((text, [pattern, replacement]) => text.replace(pattern, replacement), markdown).trim();
}
