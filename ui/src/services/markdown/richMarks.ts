import type { MarkdownIt, StateCore, Token } from 'markdown-it';
import { escapeHtml } from './escapeHtml';
import { lineEnds, writtenBlocks } from './writtenBlocks';
import { withTypedMarks, writtenInline } from './writtenInline';

/**
 * Marks that the rich editor adds to the rendered HTML so that a block the
 * writer edits converts back to the Markdown it was written as: escapes and
 * entities, fence markers and info strings, emphasis and list markers,
 * link and image targets as written, reference labels and footnote labels.
 * They are data attributes (and a span around an escape or an entity), so
 * the page shows exactly what the plain rendering shows.
 */
const DEFAULT_MARKUP: Record<string, string> = {
  strong_open: '**',
  em_open: '*',
  s_open: '~~',
  bullet_list_open: '-',
  ordered_list_open: '.',
};

const REFERENCE_DEFINITION = /^ {0,3}\[((?:[^\]\\]|\\.)+)\]:/gm;

/** The reference labels of a text as written, by their normalised form (as markdown-it keys them). */
function writtenLabels(md: MarkdownIt, source: string): Map<string, string> {
  const labels = new Map<string, string>();
  for (const [, label] of source.matchAll(REFERENCE_DEFINITION)) {
    const key = md.utils.normalizeReference(label);
    if (!labels.has(key)) labels.set(key, label);
  }
  return labels;
}

interface Reference {
  href: string;
  title?: string;
}

interface MarkContext {
  state: StateCore;
  references: [string, Reference][];
  labels: Map<string, string>;
}

/** A mark that shows nothing and stands for `written`. */
function emptyMark(state: StateCore, written: string): Token {
  const mark = new state.Token('md_mark', '', 0);
  mark.markup = written;
  return mark;
}

function markInline(md: MarkdownIt, tokens: Token[], context: MarkContext): void {
  for (const token of tokens) {
    const markup = DEFAULT_MARKUP[token.type];
    if (markup !== undefined && token.markup !== markup) token.attrSet('data-md', token.markup);
    if (token.type === 'text_special' && token.content !== token.markup) {
      // text_join would merge it into the text around it.
      token.type = 'md_mark';
    }
    if (token.type === 'link_open') {
      const href = String(token.attrGet('href') ?? '');
      if (token.markup === 'autolink' || token.markup === 'linkify') token.attrSet('data-md', token.markup);
      else {
        const title = token.attrGet('title') ?? '';
        const reference = context.references.find(([, ref]) => ref.href === href && (ref.title ?? '') === title);
        if (reference) token.attrSet('data-md-ref', context.labels.get(reference[0]) ?? reference[0]);
        if (token.attrGet('data-md-tail') === null) token.attrSet('data-md-href', md.normalizeLinkText(href));
      }
    }
    if (token.type === 'image' && token.attrGet('data-md-image') === null) {
      token.attrSet('data-md-src', md.normalizeLinkText(String(token.attrGet('src') ?? '')));
    }
    // An image's text is its alt attribute, drawn from its children as plain text: marks there would be lost.
    if (token.children && token.type !== 'image') {
      token.children = withTypedMarks(context.state, token.children);
      const end = lineEnds.get(token);
      if (end !== undefined) token.children.push(emptyMark(context.state, end));
      markInline(md, token.children, context);
    }
  }
}

function markTokens(md: MarkdownIt, state: StateCore): void {
  const env = state.env as { references?: Record<string, Reference> };
  const references = Object.entries(env.references ?? {});
  const labels = references.length > 0 ? writtenLabels(md, state.src) : new Map<string, string>();
  markInline(md, state.tokens, { state, references, labels });
}

/** Puts the fence's marker and info string on the `pre` the highlighter made. */
function withFenceMarks(html: string, token: Token): string {
  if (!html.startsWith('<pre')) return html;
  const eol = token.attrGet('data-md-eol');
  const marks = ` data-md-fence="${escapeHtml(token.markup)}" data-md-info="${escapeHtml(token.info)}"${eol ? ` data-md-eol="${eol}"` : ''}`;
  return `<pre${marks}${html.slice(4)}`;
}

export function richMarks(md: MarkdownIt): void {
  writtenBlocks(md);
  writtenInline(md);
  md.core.ruler.before('text_join', 'rich_marks', (state) => markTokens(md, state));

  md.renderer.rules.md_mark = (tokens, idx) => {
    const { markup, content } = tokens[idx];
    return `<span data-md="${escapeHtml(markup)}" data-md-text="${escapeHtml(content)}">${escapeHtml(content)}</span>`;
  };

  const fence = md.renderer.rules.fence!;
  md.renderer.rules.fence = (tokens, idx, options, env, self) =>
    withFenceMarks(fence(tokens, idx, options, env, self), tokens[idx]);

  const footnoteRef = md.renderer.rules.footnote_ref;
  if (footnoteRef) {
    md.renderer.rules.footnote_ref = (tokens, idx, options, env, self) => {
      const meta = tokens[idx].meta as { id: number; label?: string };
      const footnotes = (env as { footnotes?: { list?: { content?: string }[] } }).footnotes;
      const written = meta.label !== undefined ? `[^${meta.label}]` : `^[${footnotes?.list?.[meta.id]?.content ?? ''}]`;
      const html = footnoteRef(tokens, idx, options, env, self);
      return html.replace('<sup', `<sup data-md="${escapeHtml(written)}"`);
    };
  }
}
