export interface SlideEntry {
  kind: 'chapter' | 'content';
  title: string;
}

/**
 * The slides a PowerPoint export makes of a document, as its preview shows
 * them: a line starting with "#" and white space is a chapter page, with "##"
 * and white space a content page; deeper headings make none. Lines are taken
 * as they are, also inside code blocks.
 */
export function slideOutline(markdown: string): SlideEntry[] {
  const entries: SlideEntry[] = [];
  for (const line of markdown.split('\n')) {
    const heading = /^(#{1,2})\s(.*)$/.exec(line);
    if (heading) entries.push({ kind: heading[1] === '#' ? 'chapter' : 'content', title: heading[2].trim() });
  }
  return entries;
}
