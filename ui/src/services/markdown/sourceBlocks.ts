import type { MarkdownIt, Token } from 'markdown-it';
import { pieces } from './blockRendering';
import { escapeHtml } from './escapeHtml';
import type { RenderEnv } from './localImages';
import { duringRender } from './memo';

/**
 * One top-level block of a document as the rich editor shows it: its HTML
 * and the exact source text it was rendered from. `before` is the text
 * between the previous block and this one (blank lines, reference and
 * footnote definitions), so that the text is `before` + `source` of every
 * block in turn, then `tail`.
 */
export interface SourceBlock {
  before: string;
  source: string;
  html: string;
  /** Raw HTML, display formulas and front matter are shown but not edited: edits could not go back into them. */
  editable: boolean;
  /** Made by the renderer from elsewhere in the text (the footnotes at the end): it has no source of its own. */
  generated: boolean;
}

export interface SourceBlocks {
  blocks: SourceBlock[];
  tail: string;
}

const LINE_BREAK = /\r\n|\r|\n/g;
const FRONT_MATTER_OPEN = /^---[ \t]*$/;
const FRONT_MATTER_CLOSE = /^(---|\.\.\.)[ \t]*$/;

/** Where each line of the text starts, and where it ends before its line break. */
function lineBounds(text: string): { starts: number[]; ends: number[] } {
  const starts = [0];
  const ends: number[] = [];
  for (const match of text.matchAll(LINE_BREAK)) {
    ends.push(match.index);
    starts.push(match.index + match[0].length);
  }
  ends.push(text.length);
  return { starts, ends };
}

/** The number of lines of a leading "---" … "---" block of metadata, or 0. */
export function frontMatterLines(lines: string[]): number {
  if (lines.length < 2 || !FRONT_MATTER_OPEN.test(lines[0])) return 0;
  const close = lines.findIndex((line, index) => index > 0 && FRONT_MATTER_CLOSE.test(line));
  return close > 0 ? close + 1 : 0;
}

function lineRange(piece: Token[]): [number, number] | null {
  let start = Infinity;
  let end = -Infinity;
  for (const token of piece) {
    if (!token.map) continue;
    start = Math.min(start, token.map[0]);
    end = Math.max(end, token.map[1]);
  }
  return start === Infinity ? null : [start, end];
}

/** Raw HTML could not go back unchanged once edited, nor a display formula once its drawing is. */
const isEditable = (piece: Token[]) => !piece.some((token) => token.type === 'html_block' || token.type === 'math_block');

/**
 * Cuts a text into the blocks the rich editor shows, each with its HTML and
 * its source lines (markdown-it's line maps of the top-level tokens).
 */
export function splitIntoBlocks(md: MarkdownIt, text: string, documentPath = ''): SourceBlocks {
  const { starts, ends } = lineBounds(text);
  const lines = starts.map((start, index) => text.slice(start, ends[index]));
  const isBlank = (line: number) => lines[line].trim() === '';
  const blocks: SourceBlock[] = [];
  let consumed = 0;
  const take = (startLine: number, endLine: number, html: string, editable: boolean) => {
    // Trailing blank lines belong between blocks, so an edited block does not swallow them.
    while (endLine > startLine + 1 && isBlank(endLine - 1)) endLine -= 1;
    const start = starts[startLine];
    const end = ends[endLine - 1];
    if (start < consumed) return;
    blocks.push({ before: text.slice(consumed, start), source: text.slice(start, end), html, editable, generated: false });
    consumed = end;
  };

  const metadata = frontMatterLines(lines);
  if (metadata > 0) {
    const source = text.slice(0, ends[metadata - 1]);
    take(0, metadata, `<pre class="front-matter">${escapeHtml(source)}</pre>\n`, false);
  }
  // The metadata lines are rendered as blank lines, so line numbers stay those of the text.
  const rendered = '\n'.repeat(metadata) + text.slice(metadata > 0 ? starts[metadata] ?? text.length : 0);

  duringRender(() => {
    const env: RenderEnv = { documentPath };
    const tokens = md.parse(rendered, env);
    for (const piece of pieces(tokens)) {
      const html = md.renderer.render(piece, md.options, env);
      // The footnotes at the end are drawn from definitions that stay in the text between blocks.
      const range = piece[0].type === 'footnote_block_open' ? null : lineRange(piece);
      if (range) take(range[0], range[1], html, isEditable(piece));
      else blocks.push({ before: '', source: '', html, editable: false, generated: true });
    }
  });
  return { blocks, tail: text.slice(consumed) };
}
