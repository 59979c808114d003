import type { MarkdownIt, StateCore, Token } from 'markdown-it';
import { escapeHtml } from './escapeHtml';

/** The kinds of callout a quote can open with, and the title each shows. */
export const CALLOUT_TITLES = {
  note: 'Note',
  tip: 'Tip',
  important: 'Important',
  warning: 'Warning',
  caution: 'Caution',
} as const;

export type CalloutKind = keyof typeof CALLOUT_TITLES;

/** "[!NOTE]" (any case) alone on the quote's first line, blanks after it allowed. */
const MARKER_LINE = /^\[!(note|tip|important|warning|caution)\][ \t]*(?:\n|$)/i;

/**
 * The children of a quote's first line when they are only the marker's
 * text; a "[!note]" that a reference definition made into a link is no
 * marker.
 */
function markerChildren(children: Token[]): number {
  const end = children.findIndex((child) => child.type === 'softbreak' || child.type === 'hardbreak');
  const line = end === -1 ? children : children.slice(0, end);
  return line.every((child) => child.type === 'text') ? line.length : -1;
}

function markCallouts(state: StateCore): void {
  const tokens = state.tokens;
  for (let index = 0; index + 2 < tokens.length; index += 1) {
    const [quote, paragraph, inline] = [tokens[index], tokens[index + 1], tokens[index + 2]];
    if (quote.type !== 'blockquote_open' || paragraph.type !== 'paragraph_open' || inline.type !== 'inline') continue;
    const marker = MARKER_LINE.exec(inline.content);
    const children = inline.children ?? [];
    const count = markerChildren(children);
    // A quote of the marker alone is no callout (as on GitHub): something must follow it.
    const followed = count < children.length || tokens[index + 4]?.type !== 'blockquote_close';
    if (!marker || count <= 0 || !followed) continue;
    const kind = marker[1].toLowerCase() as CalloutKind;
    quote.attrJoin('class', `markdown-alert markdown-alert-${kind}`);
    const title = new state.Token('callout_title', '', 0);
    title.markup = children.slice(0, count).map((child) => child.content).join('');
    title.meta = { kind };
    children.splice(0, count, title);
  }
}

/**
 * GitHub's alerts: a quote whose first line is "[!NOTE]", "[!TIP]",
 * "[!IMPORTANT]", "[!WARNING]" or "[!CAUTION]" is drawn as a coloured
 * callout with that title. The title stands where the marker was written,
 * on the first line of the quote's first paragraph, so the line break after
 * it and the rest of the quote render as in any quote.
 */
export function callouts(md: MarkdownIt): void {
  // After the inline rule, so the marker's line is known as tokens; before the typographer, which leaves "[!NOTE]" alone anyway.
  md.core.ruler.after('inline', 'callouts', markCallouts);
  md.renderer.rules.callout_title = (tokens, idx) => {
    const { kind } = tokens[idx].meta as { kind: CalloutKind };
    return `<span class="markdown-alert-title">${CALLOUT_TITLES[kind]}</span>`;
  };
}

/**
 * For the rich view: the title carries the marker as written, so that a
 * quote edited elsewhere converts back to "[!note]" exactly as it was typed.
 */
export function calloutMarks(md: MarkdownIt): void {
  md.renderer.rules.callout_title = (tokens, idx) => {
    const { markup, meta } = tokens[idx];
    const title = CALLOUT_TITLES[(meta as { kind: CalloutKind }).kind];
    return `<span class="markdown-alert-title" data-md="${escapeHtml(markup)}" data-md-text="${title}">${title}</span>`;
  };
}
