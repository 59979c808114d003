import type { MarkdownIt, StateCore, StateInline, Token } from 'markdown-it';
import { escapeHtml } from './escapeHtml';
import { afterRule } from './ruleWrapping';

/**
 * Inline marks of the rich renderer for what the plain rendering writes in
 * one form whatever the source said: line breaks (two blanks, a backslash,
 * the blanks opening the next line), link targets and titles, whole images,
 * raw inline tags, and the text the typographer changed ("--" shown as "–").
 */

const trailingSpaces = (text: string) => text.length - text.replace(/ +$/, '').length;

interface Taken {
  pos: number;
  tokens: number;
  spaces: number;
}

const take = (state: StateInline, silent: boolean): Taken | null =>
  silent ? null : { pos: state.pos, tokens: state.tokens.length, spaces: trailingSpaces(state.pending) };

/** A break keeps its written form in its markup when it is more than a bare line break. */
function markBreaks(md: MarkdownIt): void {
  const keepBreak = (from: number) => (taken: Taken | null, state: StateInline) => {
    const token = state.tokens[state.tokens.length - 1];
    if (!taken || (token.type !== 'softbreak' && token.type !== 'hardbreak')) return;
    const written = state.src.slice(from === 0 ? taken.pos - taken.spaces : taken.pos, state.pos);
    if (written !== '\n') token.markup = written;
  };
  // Blanks before a line break are in the pending text the newline rule drops; a backslash break has none.
  afterRule(md.inline.ruler, 'newline', take, keepBreak(0));
  afterRule(md.inline.ruler, 'escape', take, keepBreak(1));

  for (const name of ['softbreak', 'hardbreak'] as const) {
    const render = md.renderer.rules[name]!;
    md.renderer.rules[name] = (tokens, idx, options, env, self) => {
      const html = render(tokens, idx, options, env, self);
      const written = tokens[idx].markup;
      return written && html.startsWith('<br') ? `<br data-md="${escapeHtml(written)}"${html.slice(3)}` : html;
    };
  }
}

/** A link keeps what follows its text as written ("(my%20shot.png)", "[ref]"), an image the whole of it. */
function markLinksAndImages(md: MarkdownIt): void {
  afterRule(md.inline.ruler, 'link', take, (taken, state) => {
    if (!taken) return;
    const open = state.tokens.slice(taken.tokens).find((token) => token.type === 'link_open');
    const labelEnd = md.helpers.parseLinkLabel(state, taken.pos, true);
    if (open && labelEnd >= 0) open.attrSet('data-md-tail', state.src.slice(labelEnd + 1, state.pos));
  });
  afterRule(md.inline.ruler, 'image', take, (taken, state) => {
    const image = state.tokens[state.tokens.length - 1];
    if (taken && image.type === 'image') image.attrSet('data-md-image', state.src.slice(taken.pos, state.pos));
  });
}

const OPENING_TAG = /^<([A-Za-z][A-Za-z0-9-]*)(?=[\s/>])/;

/**
 * A raw opening tag carries itself as written; a comment, a declaration or
 * a processing instruction, which the page drops, stands as an empty mark. Closing tags are written from the element.
 */
function markRawTags(md: MarkdownIt): void {
  // Plugins put their own HTML in the same kind of token (a task's check box): only the source's is marked.
  const written = new WeakSet<Token>();
  afterRule(md.inline.ruler, 'html_inline', take, (taken, state) => {
    if (taken) written.add(state.tokens[state.tokens.length - 1]);
  });
  const render = md.renderer.rules.html_inline!;
  md.renderer.rules.html_inline = (tokens, idx, options, env, self) => {
    if (!written.has(tokens[idx])) return render(tokens, idx, options, env, self);
    const tag = tokens[idx].content;
    const mark = escapeHtml(tag);
    if (tag.startsWith('<!--')) return `<span data-md-comment="${escapeHtml(tag.slice(4, -3))}"></span>`;
    // Declarations and processing instructions, which the page drops too.
    if (/^<[!?]/.test(tag)) return `<span data-md-html="${mark}"></span>`;
    const open = OPENING_TAG.exec(tag);
    return open ? `<${open[1]} data-md-tag="${mark}"${tag.slice(open[0].length)}` : tag;
  };
}

/** The text of each text token before the typographer changed it. */
const typedTexts = new WeakMap<Token, string>();

function keepTypedTexts(state: StateCore): void {
  for (const block of state.tokens) {
    for (const token of block.children ?? []) if (token.type === 'text') typedTexts.set(token, token.content);
  }
}

/** How many typed characters from `at` the shown character stands for, or 0. */
function typedLength(typed: string, at: number, shown: string): number {
  const rest = typed.slice(at, at + 4);
  switch (shown) {
    case '\u00a0':
      return typed[at] === shown ? 1 : 0;
    case '‘':
    case '’':
    case '“':
    case '”':
      return typed[at] === "'" || typed[at] === '"' ? 1 : 0;
    case '©':
    case '®':
    case '™':
      return /^\((?:c|r|tm)\)/i.exec(rest)?.[0].length ?? 0;
    case '±':
      return rest.startsWith('+-') ? 2 : 0;
    case '–':
      return rest.startsWith('--') ? 2 : 0;
    case '—':
      return rest.startsWith('---') ? 3 : 0;
    case '…': {
      let end = at;
      while (typed[end] === '.') end += 1;
      return end - at >= 2 ? end - at : 0;
    }
    default:
      return 0;
  }
}

export interface TypedPiece {
  typed: string;
  shown: string;
  /** The typed form differs from the shown one, or the shown one would not come back as typed (a no-break space). */
  marked: boolean;
}

/**
 * The typed text and the shown one, cut into the stretches they share and
 * the marks where the typographer replaced something. When the two cannot
 * be lined up, the whole text is one mark.
 */
export function typedPieces(typed: string, shown: string): TypedPiece[] {
  const pieces: TypedPiece[] = [];
  let plainFrom = 0;
  let at = 0;
  let index = 0;
  while (at < typed.length && index < shown.length) {
    const char = shown[index];
    if (typed[at] === char && char !== '\u00a0') {
      at += 1;
      index += 1;
      continue;
    }
    const length = typedLength(typed, at, char);
    if (length === 0) break;
    if (index > plainFrom) {
      const plain = shown.slice(plainFrom, index);
      pieces.push({ typed: plain, shown: plain, marked: false });
    }
    pieces.push({ typed: typed.slice(at, at + length), shown: char, marked: true });
    at += length;
    index += 1;
    plainFrom = index;
  }
  if (at !== typed.length || index !== shown.length) return [{ typed, shown, marked: true }];
  if (plainFrom < shown.length) pieces.push({ typed: shown.slice(plainFrom), shown: shown.slice(plainFrom), marked: false });
  return pieces;
}

/** Text tokens the typographer changed, cut into text and marks (`md_mark` tokens) of what was typed. */
export function withTypedMarks(state: StateCore, children: Token[]): Token[] {
  return children.flatMap((token) => {
    const typed = typedTexts.get(token);
    if (typed === undefined || (typed === token.content && !typed.includes('\u00a0'))) return [token];
    return typedPieces(typed, token.content).map((piece) => {
      const part = new state.Token(piece.marked ? 'md_mark' : 'text', '', 0);
      part.content = piece.shown;
      part.markup = piece.typed;
      part.level = token.level;
      return part;
    });
  });
}

export function writtenInline(md: MarkdownIt): void {
  md.core.ruler.before('replacements', 'typed_texts', keepTypedTexts);
  markBreaks(md);
  markLinksAndImages(md);
  markRawTags(md);
}
