import anchor from 'markdown-it-anchor';
import type { MarkdownIt, StateCore, Token } from 'markdown-it';

type PermalinkOptions = anchor.AriaHiddenPermalinkOptions;

/**
 * The heading's text as the anchor plugin reads it: its text and code spans,
 * markup left out. The rich renderer's marks of escapes and typed
 * punctuation count as the text they show, so its ids are those of the page.
 */
function headingText(children: Token[]): string {
  return children
    .filter((child) => child.type === 'text' || child.type === 'code_inline' || child.type === 'md_mark')
    .map((child) => child.content)
    .join('');
}

/** Trimmed, lower-cased, whitespace runs as "-", then URL-encoded. */
export function headingSlug(text: string): string {
  return encodeURIComponent(text.trim().toLowerCase().replace(/\s+/g, '-'));
}

/**
 * Gives every heading an id made from its text, a tabindex of -1 and the
 * hidden "#" permalink: the anchor plugin's ids, character for character.
 *
 * The plugin tries "slug-1", "slug-2", … from 1 for every repeat of a slug
 * and looks its heading up again in the whole token list after each one, so
 * a long document with many headings took seconds to render. Here each slug
 * remembers the first suffix not yet tried: every suffix below it was already
 * taken when it was tried, and ids are never released within one render, so
 * starting there gives the same id.
 */
export function headingAnchors(md: MarkdownIt, permalink: PermalinkOptions): void {
  const addPermalink = anchor.permalink.ariaHidden(permalink);

  md.core.ruler.push('anchor', (state: StateCore) => {
    const taken = new Set<string>();
    const nextSuffix = new Map<string, number>();
    const uniqueId = (slug: string): string => {
      let suffix = nextSuffix.get(slug) ?? 1;
      let id = slug;
      if (taken.has(id)) {
        do id = `${slug}-${suffix++}`;
        while (taken.has(id));
        nextSuffix.set(slug, suffix);
      }
      taken.add(id);
      return id;
    };

    const { tokens } = state;
    for (let index = 0; index < tokens.length; index += 1) {
      const token = tokens[index];
      if (token.type !== 'heading_open') continue;
      const id = uniqueId(headingSlug(headingText(tokens[index + 1].children ?? [])));
      token.attrSet('id', id);
      token.attrSet('tabindex', '-1');
      // This permalink goes inside the heading's inline children; the token list keeps its length.
      // The plugin is typed against an older markdown-it typing of the same state.
      addPermalink(id, permalink, state as unknown as anchor.State, index);
    }
  });
}
