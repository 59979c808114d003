import MarkdownIt, { type Env, type MarkdownIt as Parser, type Token } from 'markdown-it';
import footnote from 'markdown-it-footnote';
import katexSyntax from 'markdown-it-katex';
import { RENDERER_OPTIONS } from './renderer';
import { frontMatterLines } from './sourceBlocks';

export interface OutlineItem {
  /** 1 to 6, as the heading is drawn (h1 to h6). */
  level: number;
  /** The heading's text as it is shown: no markers, link targets, images or closing "#". */
  text: string;
  /** 1-based line number in the Markdown. */
  line: number;
}

let parsers: { blocks: Parser; inline: Parser } | undefined;

/**
 * Two parsers with the block syntax of the renderer (formulas and footnote
 * definitions hide what looks like a heading inside them): one that reads
 * the blocks only, since the outline follows every typing pause and the
 * inline syntax of every paragraph would cost more than all the rest, and
 * one that reads a heading's own line as it is rendered.
 */
function outlineParsers() {
  if (!parsers) {
    const made = () => new MarkdownIt(RENDERER_OPTIONS).use(footnote).use(katexSyntax);
    const blocks = made();
    blocks.core.ruler.enableOnly(['normalize', 'block']);
    parsers = { blocks, inline: made() };
  }
  return parsers;
}

/** The text a reader sees in inline tokens; images count only through `images`. */
function shownText(tokens: Token[], images: string[]): string {
  let text = '';
  for (const token of tokens) {
    if (token.type === 'text' || token.type === 'code_inline' || token.type === 'math_inline') text += token.content;
    else if (token.type === 'softbreak' || token.type === 'hardbreak') text += ' ';
    else if (token.type === 'image') images.push(shownText(token.children ?? [], []));
  }
  return text.replace(/\s+/g, ' ').trim();
}

/** A heading's text as rendered; one made of pictures only is named by their descriptions. */
function headingText(source: string, inline: Parser, env: Env): string {
  const images: string[] = [];
  const tokens = inline.parseInline(source, env)[0]?.children ?? [];
  return shownText(tokens, images) || images.join(' ').trim();
}

/**
 * Lists the headings the document renders, "#" and underlined ones, in
 * document order, also inside quotes and lists; lines in code blocks,
 * formulas and front matter are no headings.
 */
export function extractOutline(text: string): OutlineItem[] {
  const { blocks, inline } = outlineParsers();
  const lines = text.split(/\r\n|\r|\n/);
  // Front matter is read as blank lines, so that line numbers stay those of the text.
  const metadata = frontMatterLines(lines);
  const body = metadata > 0 ? '\n'.repeat(metadata) + lines.slice(metadata).join('\n') : text;
  // The definitions of references and footnotes, read with the blocks, let a heading's links resolve.
  const env: Env = {};
  const tokens = blocks.parse(body, env);
  const items: OutlineItem[] = [];
  tokens.forEach((token: Token, index: number) => {
    if (token.type !== 'heading_open' || !token.map) return;
    const shown = headingText(tokens[index + 1]?.content ?? '', inline, env);
    if (shown !== '') items.push({ level: Number(token.tag.slice(1)), text: shown, line: token.map[0] + 1 });
  });
  return items;
}
