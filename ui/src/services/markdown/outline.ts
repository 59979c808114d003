export interface OutlineItem {
  /** 1 to 6, the number of "#". */
  level: number;
  /** The heading text, trimmed, inline Markdown left as written. */
  text: string;
  /** 1-based line number in the Markdown. */
  line: number;
}

const ATX_HEADING = /^(#{1,6})\s+(.+)$/;

/**
 * Lists the "#" headings line by line. It deliberately reads no Markdown
 * structure: a "# …" line inside a code fence counts, underlined headings do not.
 */
export function extractOutline(text: string): OutlineItem[] {
  const items: OutlineItem[] = [];
  text.split(/\r?\n/).forEach((lineText, index) => {
    const match = ATX_HEADING.exec(lineText);
    if (match) items.push({ level: match[1].length, text: match[2].trim(), line: index + 1 });
  });
  return items;
}
