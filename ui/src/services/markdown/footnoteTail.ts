import type { MarkdownIt, StateCore, Token } from 'markdown-it';

interface FootnoteEntry {
  label?: string;
  /** Missing for inline footnotes. */
  count?: number;
  content?: string;
  tokens?: Token[];
}

/**
 * The footnote plugin's closing step, moving footnote bodies to the end of the
 * document, with the same tokens in the same order. The plugin's own version
 * copies the whole token list once per footnote, which made a long document
 * with a hundred footnotes render several times slower than without them.
 */
function footnoteTail(state: StateCore): void {
  const footnotes = state.env.footnotes as { list?: FootnoteEntry[] } | undefined;
  if (!footnotes) return;

  // Bodies of footnotes defined with "[^label]: …" are lifted out of the flow.
  const bodies = new Map<string, Token[]>();
  let body: Token[] | null = null;
  let bodyLabel = '';
  state.tokens = state.tokens.filter((token) => {
    if (token.type === 'footnote_reference_open') {
      body = [];
      bodyLabel = (token.meta as { label: string }).label;
      return false;
    }
    if (token.type === 'footnote_reference_close') {
      bodies.set(bodyLabel, body!);
      body = null;
      return false;
    }
    if (body) body.push(token);
    return !body;
  });

  if (!footnotes.list) return;
  const output = state.tokens;
  const push = (token: Token) => output.push(token);
  push(new state.Token('footnote_block_open', '', 1));

  // Carried across entries as in the plugin: an entry with neither tokens nor label repeats the previous body.
  let entryTokens: Token[] | undefined;
  footnotes.list.forEach((entry, id) => {
    const open = new state.Token('footnote_open', '', 1);
    open.meta = { id, label: entry.label };
    push(open);

    if (entry.tokens) {
      const paragraphOpen = new state.Token('paragraph_open', 'p', 1);
      paragraphOpen.block = true;
      const inline = new state.Token('inline', '', 0);
      inline.children = entry.tokens;
      inline.content = entry.content ?? '';
      const paragraphClose = new state.Token('paragraph_close', 'p', -1);
      paragraphClose.block = true;
      entryTokens = [paragraphOpen, inline, paragraphClose];
    } else if (entry.label) {
      entryTokens = bodies.get(entry.label);
    }
    entryTokens?.forEach(push);

    // Back-links go inside the body's last paragraph.
    const lastParagraph = output[output.length - 1].type === 'paragraph_close' ? output.pop() : undefined;
    const backLinks = entry.count && entry.count > 0 ? entry.count : 1;
    for (let subId = 0; subId < backLinks; subId += 1) {
      const anchor = new state.Token('footnote_anchor', '', 0);
      anchor.meta = { id, subId, label: entry.label };
      push(anchor);
    }
    if (lastParagraph) push(lastParagraph);
    push(new state.Token('footnote_close', '', -1));
  });

  push(new state.Token('footnote_block_close', '', -1));
}

/** Must run after the footnote plugin, whose closing step it replaces. */
export function footnoteTailInLinearTime(md: MarkdownIt): void {
  md.core.ruler.at('footnote_tail', footnoteTail);
}
