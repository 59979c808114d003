import { tableToMarkdown } from './tableToMarkdown';

/**
 * Turns HTML of the rich editor (rendered Markdown, possibly edited) back
 * into Markdown, in the forms the source commands write: "```" fences with
 * their language, "- " and "1. " lists with nesting, "- [ ] " tasks, "> " on
 * every line of a quote, "$…$" and "$$" formulas from their source, links
 * and images with their targets as written. Text is escaped only where it
 * would otherwise change what the line is (a heading, a list, a quote, a
 * fence, a tag), so "2*3*4" stays as typed.
 */
export function htmlToMarkdown(html: string): string {
  const body = new DOMParser().parseFromString(html, 'text/html').body;
  return nodesToMarkdown([...body.childNodes]);
}

/** The Markdown of a run of sibling nodes: block elements apart by a blank line, inline ones as one paragraph. */
export function nodesToMarkdown(nodes: readonly Node[], tight = false, inListItem = false): string {
  const blocks: string[] = [];
  let inline: Node[] = [];
  const flush = () => {
    const text = paragraph(inline, inListItem);
    if (text.trim() !== '') blocks.push(text);
    inline = [];
  };
  for (const node of nodes) {
    if (isBlock(node)) {
      flush();
      const text = blockToMarkdown(node as Element, inListItem);
      // A block of a text whose lines end in "\r\n" is written with them.
      const crlf = (node as Element).getAttribute('data-md-eol') === 'crlf';
      if (text !== '') blocks.push(crlf ? text.replace(/\n/g, '\r\n') : text);
    } else if (!(isText(node) && isNewlineOnly(node) && inline.length === 0)) {
      inline.push(node);
    }
  }
  flush();
  return blocks.join(tight ? '\n' : '\n\n');
}

const BLOCK_TAGS = new Set([
  'P', 'DIV', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE', 'PRE', 'UL', 'OL', 'TABLE', 'HR', 'SECTION',
  'DETAILS', 'FIGURE', 'DL', 'ADDRESS', 'ARTICLE', 'ASIDE', 'CENTER', 'FOOTER', 'HEADER', 'NAV', 'MAIN', 'FORM',
]);
/** Elements made by the renderer, whose markup the conversion writes as Markdown rather than as raw HTML. */
const INLINE_MARKUP = new Set(['STRONG', 'B', 'EM', 'I', 'DEL', 'S', 'STRIKE', 'CODE', 'A', 'IMG', 'BR', 'INPUT']);
/** Elements the web view puts in while editing, which carry nothing of the Markdown. */
const UNWRAPPED = new Set(['SPAN', 'FONT', 'LABEL']);

const isText = (node: Node): node is Text => node.nodeType === Node.TEXT_NODE;
const isElement = (node: Node): node is Element => node.nodeType === Node.ELEMENT_NODE;
const isNewlineOnly = (node: Node) => /^[ \t]*\n\s*$/.test(node.textContent ?? '');
const isBlock = (node: Node) => isElement(node) && BLOCK_TAGS.has(node.tagName);
const withBlanks = (text: string) => text.replace(/\u00a0/g, ' ');

function blockToMarkdown(element: Element, inListItem: boolean): string {
  const tag = element.tagName;
  if (/^H[1-6]$/.test(tag)) return headingToMarkdown(element);
  const rawTag = element.getAttribute('data-md-tag');
  if (rawTag !== null) return rawElement(element, rawTag, inlineToMarkdown([...element.childNodes], false, false));
  switch (tag) {
    case 'P':
      return paragraph([...element.childNodes], inListItem);
    case 'DIV':
      // The source of a display formula ends with the line break before its closing "$$".
      if (element.hasAttribute('data-latex')) return `$$\n${element.getAttribute('data-latex')!.replace(/\n$/, '')}\n$$`;
      return nodesToMarkdown([...element.childNodes]);
    case 'BLOCKQUOTE':
      return quote(nodesToMarkdown([...element.childNodes]));
    case 'HR':
      return element.classList.contains('footnotes-sep') ? '' : (element.getAttribute('data-md-rule') ?? '---');
    case 'PRE':
      return preToMarkdown(element);
    case 'UL':
    case 'OL':
      return listToMarkdown(element);
    case 'TABLE':
      return tableToMarkdown(element, cellToMarkdown);
    case 'SECTION':
      if (element.classList.contains('footnotes')) return footnotesToMarkdown(element);
      return element.outerHTML;
    default:
      // Raw HTML written in the document stays as it was written.
      return element.outerHTML;
  }
}

/**
 * A heading's text never starts a line of its own, so it needs no escape
 * there ("### 1. Small"). One written with an underline keeps it and its
 * lines.
 */
function headingToMarkdown(heading: Element): string {
  const text = inlineToMarkdown([...heading.childNodes], false, false).trim();
  if (text === '') return heading.hasAttribute('data-md-underline') ? '' : '#'.repeat(Number(heading.tagName[1]));
  const underline = heading.getAttribute('data-md-underline');
  if (underline !== null && /^H[12]$/.test(heading.tagName)) return `${text}\n${underline}`;
  return `${'#'.repeat(Number(heading.tagName[1]))} ${text.replace(/\s*\n\s*/g, ' ')}`;
}

const VOID_TAGS = new Set(['area', 'br', 'col', 'embed', 'hr', 'img', 'input', 'source', 'track', 'wbr']);

/** Raw HTML of the document, from its opening tag as written; the end tag follows the element's content. */
function rawElement(element: Element, openingTag: string, content: string): string {
  if (VOID_TAGS.has(element.localName) || openingTag.endsWith('/>')) return openingTag + content;
  return `${openingTag}${content}</${element.localName}>`;
}

function quote(text: string): string {
  return text
    .split('\n')
    .map((line) => (line === '' ? '>' : `> ${line}`))
    .join('\n');
}

/** A paragraph's text; outside a list, a check box at its start makes it a task item. */
function paragraph(nodes: readonly Node[], inListItem: boolean): string {
  const text = inlineToMarkdown(nodes).replace(/^\n+|\n+$/g, '');
  const first = nodes.find((node) => !(isText(node) && node.textContent!.trim() === ''));
  return first && isCheckbox(first) && !inListItem ? `- ${text.trimStart()}` : text;
}

const isCheckbox = (node: Node): node is HTMLInputElement =>
  isElement(node) && node.tagName === 'INPUT' && (node.getAttribute('type') ?? '').toLowerCase() === 'checkbox';

function longestRun(text: string, char: string): number {
  let longest = 0;
  for (const run of text.match(new RegExp(`\\${char}+`, 'g')) ?? []) longest = Math.max(longest, run.length);
  return longest;
}

function preToMarkdown(pre: Element): string {
  if (pre.classList.contains('math-block') || pre.classList.contains('front-matter')) return pre.textContent ?? '';
  if (pre.classList.contains('table-code-block')) return alignedTable(pre);
  const code = (pre.querySelector('code') ?? pre).textContent ?? '';
  const body = code.endsWith('\n') ? code.slice(0, -1) : code;
  if (pre.hasAttribute('data-md-indented')) {
    return body
      .split('\n')
      .map((line) => (line === '' ? '' : `    ${line}`))
      .join('\n');
  }
  const languageClass = [...(pre.querySelector('code')?.classList ?? [])].find((name) => name.startsWith('language-'));
  const info = pre.getAttribute('data-md-info') ?? languageClass?.slice('language-'.length) ?? '';
  const written = pre.getAttribute('data-md-fence') ?? '```';
  const char = written.startsWith('~') ? '~' : '`';
  const fence = char.repeat(Math.max(written.length, 3, longestRun(body, char) + 1));
  return `${fence}${info}\n${body}\n${fence}`;
}

/**
 * An aligned-column table, written back as columns padded to two blanks
 * beyond their widest cell. A rule of dashes under the header is not drawn,
 * so none is written: the table renders the same without it.
 */
function alignedTable(pre: Element): string {
  const rows = [...pre.querySelectorAll('tr')].map((row) =>
    [...row.children].map((cell) => withBlanks(cell.textContent ?? '').trim()),
  );
  const widths: number[] = [];
  rows.forEach((cells) => cells.forEach((cell, index) => (widths[index] = Math.max(widths[index] ?? 0, cell.length))));
  const line = (cells: string[]) =>
    cells.map((cell, index) => (index === cells.length - 1 ? cell : cell.padEnd(widths[index] + 2))).join('');
  const lines = rows.map(line);
  return `\`\`\`\n${lines.join('\n')}\n\`\`\``;
}

function listToMarkdown(list: Element): string {
  const ordered = list.tagName === 'OL';
  const mark = list.getAttribute('data-md') ?? (ordered ? '.' : '-');
  const start = ordered ? Number.parseInt(list.getAttribute('start') ?? '1', 10) : 0;
  const items = [...list.children].filter((child) => child.tagName === 'LI');
  const loose = items.some((item) => [...item.children].some((child) => child.tagName === 'P'));
  const first = Number.isNaN(start) ? 1 : start;
  const written = items.map((item, index) => {
    // Each item keeps its marker, the blanks after it and the indentation before it as written.
    const marker = item.getAttribute('data-md-marker') ?? (ordered ? `${first + index}${mark} ` : `${mark} `);
    const before = ' '.repeat(Number(item.getAttribute('data-md-indent') ?? 0));
    const text = nodesToMarkdown([...item.childNodes], !loose, true);
    const [opening, ...rest] = text.split('\n');
    const indent = ' '.repeat(before.length + marker.length);
    // An indented code block opening the item keeps its indentation after the marker.
    const firstLine = item.firstElementChild?.matches('pre[data-md-indented]') ? opening : opening.trimStart();
    return [before + marker + firstLine, ...rest.map((line) => (line === '' ? '' : indent + line))].join('\n');
  });
  return written.join(loose ? '\n\n' : '\n');
}

/** A table cell's Markdown: on one line, its bars escaped. */
const cellToMarkdown = (cell: Element) => inlineToMarkdown([...cell.childNodes], true).trim().replace(/\n/g, ' ');

function footnotesToMarkdown(section: Element): string {
  return [...section.querySelectorAll('li.footnote-item')]
    .map((item, index) => {
      const label = (item.getAttribute('id') ?? '').replace(/^(user-content-)?fn/, '') || String(index + 1);
      const text = nodesToMarkdown([...item.childNodes]);
      return `[^${label}]: ${text.split('\n').join('\n    ')}`;
    })
    .join('\n');
}

// At the start of a line, text that Markdown would read as a heading, a quote,
// a list item, a fence, a rule or a table row gets a backslash before it.
const LINE_START_MARKERS: [RegExp, string][] = [
  [/^( {0,3})(#{1,6})(?=[ \t]|$)/, '$1\\$2'],
  [/^( {0,3})>/, '$1\\>'],
  [/^( {0,3})([-+*])(?=[ \t]|$)/, '$1\\$2'],
  [/^( {0,3})(\d{1,9})([.)])(?=[ \t]|$)/, '$1$2\\$3'],
  [/^( {0,3})(```|~~~)/, '$1\\$2'],
  [/^( {0,3})([=_])(?=[ \t]*\2*[ \t]*$)/, '$1\\$2'],
  [/^( {0,3})([-*])(?=(?:[ \t]*\2){2,}[ \t]*$)/, '$1\\$2'],
];
// Inside a line: a backslash that would escape the next character, and "<" that would open a tag.
const INLINE_MARKERS: [RegExp, string][] = [
  [/\\(?=[!-/:-@[-`{-~])/g, '\\\\'],
  [/<(?=[A-Za-z/!?])/g, '\\<'],
];

function escapeText(text: string, atLineStart: boolean, inTable: boolean): string {
  if (inTable) return text.replace(/\|/g, '\\|');
  let escaped = INLINE_MARKERS.reduce((result, [pattern, replacement]) => result.replace(pattern, replacement), text);
  escaped = escaped
    .split('\n')
    .map((line, index) => {
      if (index === 0 && !atLineStart) return line;
      const marker = LINE_START_MARKERS.find(([pattern]) => pattern.test(line));
      return marker ? line.replace(marker[0], marker[1]) : line;
    })
    .join('\n');
  return escaped;
}

interface InlineState {
  out: string;
  /** A line break element was just written: the renderer's own line break after it is not a second one. */
  afterBreak: boolean;
  /** The heading permalink was just skipped: the blank after it belongs to it. */
  afterAnchor: boolean;
  /** In a table cell, where "|" ends the cell. */
  inTable: boolean;
  /** Nothing written yet stands before the text on its line (false inside emphasis and links). */
  lineStart: boolean;
}

export function inlineToMarkdown(nodes: readonly Node[], inTable = false, lineStart = true): string {
  const state: InlineState = { out: '', afterBreak: false, afterAnchor: false, inTable, lineStart };
  nodes.forEach((node) => inlineNode(node, state));
  return state.out;
}

function inlineNode(node: Node, state: InlineState): void {
  if (isText(node)) {
    let text = withBlanks(node.data);
    if (state.afterBreak) text = text.replace(/^\n/, '');
    if (state.afterAnchor) text = text.replace(/^ /, '');
    state.afterBreak = false;
    state.afterAnchor = false;
    if (text !== '') state.out += escapeText(text, state.out === '' ? state.lineStart : state.out.endsWith('\n'), state.inTable);
    return;
  }
  if (!isElement(node)) return;
  state.afterAnchor = false;
  const tag = node.tagName;
  const rawTag = node.getAttribute('data-md-tag');
  if (tag === 'BR' && rawTag === null) {
    // A break keeps its written form: two blanks or a backslash before the line end, blanks after it.
    state.out += node.getAttribute('data-md') ?? '\n';
    state.afterBreak = true;
    return;
  }
  state.afterBreak = false;
  const inner = () => inlineToMarkdown([...node.childNodes], state.inTable, false);
  if (rawTag !== null) {
    state.out += rawElement(node, rawTag, inner());
    return;
  }
  const wrap = (defaultMark: string) => {
    const text = inner();
    const mark = node.getAttribute('data-md') ?? defaultMark;
    return text === '' ? '' : `${mark}${text}${mark}`;
  };
  switch (tag) {
    case 'STRONG':
    case 'B':
      state.out += wrap('**');
      return;
    case 'EM':
    case 'I':
      state.out += wrap('*');
      return;
    case 'DEL':
    case 'S':
    case 'STRIKE':
      state.out += wrap('~~');
      return;
    case 'CODE':
      // In a table the bar ends the cell even inside a code span.
      state.out += codeSpan(state.inTable ? (node.textContent ?? '').replace(/\|/g, '\\|') : (node.textContent ?? ''));
      return;
    case 'A':
      // The back-link of a footnote is drawn by the renderer, not written.
      if (node.classList.contains('footnote-backref')) return;
      if (node.classList.contains('header-anchor') && node.getAttribute('aria-hidden') === 'true') {
        state.afterAnchor = true;
        return;
      }
      state.out += link(node, inner());
      return;
    case 'IMG':
      state.out += image(node);
      return;
    case 'INPUT':
      if (isCheckbox(node)) state.out += node.checked ? '[x]' : '[ ]';
      return;
    case 'TABLE':
      state.out += `\n${tableToMarkdown(node, cellToMarkdown)}\n`;
      return;
    case 'SUP':
      if (node.classList.contains('footnote-ref')) {
        state.out += node.getAttribute('data-md') ?? `[^${(node.textContent ?? '').replace(/[^\w-]/g, '')}]`;
        return;
      }
      break;
    case 'SPAN':
      if (node.hasAttribute('data-latex')) {
        state.out += `$${node.getAttribute('data-latex')}$`;
        return;
      }
      if (node.hasAttribute('data-md-comment')) {
        // A comment of the source, which the page does not show.
        state.out += `<!--${node.getAttribute('data-md-comment')}-->`;
        return;
      }
      if (node.hasAttribute('data-md-html')) {
        state.out += node.getAttribute('data-md-html')!;
        return;
      }
      if (node.hasAttribute('data-md')) {
        state.out += typedText(node.textContent ?? '', node.getAttribute('data-md-text') ?? '', node.getAttribute('data-md')!, state.inTable);
        return;
      }
      break;
  }
  if (UNWRAPPED.has(tag) || INLINE_MARKUP.has(tag) || isBlock(node)) {
    const lineStart = state.out === '' ? state.lineStart : state.out.endsWith('\n');
    state.out += inlineToMarkdown([...node.childNodes], state.inTable, lineStart);
    return;
  }
  // Raw inline HTML of the document keeps its tags.
  const open = node.outerHTML.slice(0, node.outerHTML.indexOf('>') + 1);
  state.out += node.childNodes.length === 0 && !node.outerHTML.includes('</') ? open : `${open}${inner()}</${node.localName}>`;
}

/**
 * An escape, an entity or typed punctuation ("--" shown as "–") of the
 * source, as typed; text typed at either end of it since stays beside it.
 */
function typedText(text: string, shown: string, typed: string, inTable: boolean): string {
  if (text === shown) return typed;
  if (shown !== '' && text.startsWith(shown)) return typed + escapeText(text.slice(shown.length), false, inTable);
  if (shown !== '' && text.endsWith(shown)) return escapeText(text.slice(0, -shown.length), false, inTable) + typed;
  return escapeText(text, false, inTable);
}

function codeSpan(text: string): string {
  const ticks = '`'.repeat(longestRun(text, '`') + 1);
  // One blank at each end is dropped when both ends have one, so such text gets one more.
  const blanksAround = text.length > 2 && text.startsWith(' ') && text.endsWith(' ') && text.trim() !== '';
  const pad = text.startsWith('`') || text.endsWith('`') || blanksAround ? ' ' : '';
  return `${ticks}${pad}${text}${pad}${ticks}`;
}

/** A link target as Markdown writes it: in angle brackets when it holds blanks or unbalanced brackets. */
function target(url: string): string {
  return /[\s<>]|\((?![^()]*\))/.test(url) ? `<${url.replace(/>/g, '%3E')}>` : url;
}

function withTitle(element: Element): string {
  const title = element.getAttribute('title');
  return title ? ` "${title.replace(/"/g, '\\"')}"` : '';
}

function link(anchor: Element, text: string): string {
  const href = anchor.getAttribute('href') ?? '';
  const kind = anchor.getAttribute('data-md');
  if (kind === 'linkify' && text === anchor.textContent) return text;
  if (kind === 'autolink') return `<${anchor.textContent ?? href}>`;
  const reference = anchor.getAttribute('data-md-ref');
  const tail = anchor.getAttribute('data-md-tail');
  // What follows the text as written: a target and title, or a reference label; a short
  // reference ("[Home]", "[Home][]") names its definition by the text, which may have changed.
  const short = tail === '' || tail === '[]';
  if (tail !== null && (!short || reference === null || text.toLowerCase() === reference.toLowerCase())) {
    return `[${text}]${tail}`;
  }
  if (reference !== null) {
    return text.toLowerCase() === reference.toLowerCase() ? `[${text}]` : `[${text}][${reference}]`;
  }
  return `[${text}](${target(anchor.getAttribute('data-md-href') ?? href)}${withTitle(anchor)})`;
}

function image(img: Element): string {
  const written = img.getAttribute('data-md-image');
  if (written !== null) return written;
  const src = img.getAttribute('data-md-src') ?? img.getAttribute('src') ?? '';
  return `![${img.getAttribute('alt') ?? ''}](${target(src)}${withTitle(img)})`;
}
