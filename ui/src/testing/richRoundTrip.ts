import type { MarkdownIt } from 'markdown-it';
import { nodesToMarkdown } from '../services/markdown/htmlToMarkdown';
import { createRichRenderer } from '../services/markdown/renderer';
import { sanitizeRenderedHtml } from '../services/markdown/sanitize';
import { splitIntoBlocks, type SourceBlock } from '../services/markdown/sourceBlocks';

/**
 * Round trips through the rich view: a text rendered as the rich view shows
 * it, turned back into Markdown as if every block had been edited, and
 * compared with what was written, byte for byte and by the structure it
 * renders to.
 */

let renderer: MarkdownIt | undefined;
const rich = () => (renderer ??= createRichRenderer());

function fragmentOf(html: string): DocumentFragment {
  const template = document.createElement('template');
  template.innerHTML = sanitizeRenderedHtml(html);
  return template.content;
}

/** The Markdown the rich view writes for a block's rendered HTML. */
export function convertRendered(html: string): string {
  return nodesToMarkdown([...fragmentOf(html).childNodes]).replace(/^\n+|\n+$/g, '');
}

/**
 * What a rendering shows, without the marks that only serve the way back:
 * the sanitised HTML with the data-md attributes and their spans gone,
 * blanks between tags dropped and runs of blanks made one.
 */
export function structureOf(html: string): string {
  const fragment = fragmentOf(html);
  for (const element of [...fragment.querySelectorAll('*')]) {
    const marked = [...element.attributes].filter((attribute) => attribute.name.startsWith('data-md'));
    marked.forEach((attribute) => element.removeAttribute(attribute.name));
    if (marked.length > 0 && element.localName === 'span' && element.attributes.length === 0) {
      element.replaceWith(...element.childNodes);
    }
  }
  const container = document.createElement('div');
  container.append(fragment);
  container.normalize();
  return container.innerHTML.replace(/>\s+</g, '><').replace(/\s+/g, ' ').trim();
}

/** The structure a whole text renders to. */
export const renderedStructure = (text: string) => structureOf(rich().render(text));

/** The text with every editable block written back from its rendering, the rest kept as the rich view keeps it. */
export function throughEveryBlock(text: string): string {
  const { blocks, tail } = splitIntoBlocks(rich(), text);
  const parts = blocks.map((block) =>
    block.generated ? '' : block.before + (block.editable ? convertRendered(block.html) : block.source),
  );
  return parts.join('') + tail;
}

/** The kind of block a rendering is, for figures per construct. */
export function blockKind(block: SourceBlock): string {
  const first = fragmentOf(block.html).firstElementChild;
  const tag = first?.localName ?? 'text';
  if (/^h[1-6]$/.test(tag)) return 'heading';
  if (tag === 'pre') return /^(?: {4}|\t)/.test(block.source) ? 'indented code' : 'fenced code';
  const names: Record<string, string> = {
    p: 'paragraph', ul: 'bullet list', ol: 'ordered list', blockquote: 'quote', table: 'table', hr: 'rule',
  };
  return names[tag] ?? tag;
}

export interface BlockOutcome {
  block: SourceBlock;
  kind: string;
  converted: string;
  exact: boolean;
  sameStructure: boolean;
}

/**
 * Every editable block of a text, written back on its own and compared with
 * its source. Each is rendered with the text's reference and footnote
 * definitions, as it is in the document.
 */
export function blockOutcomes(text: string): BlockOutcome[] {
  const { blocks, tail } = splitIntoBlocks(rich(), text);
  const definitions = [...blocks.map((block) => block.before), tail].filter((part) => /\S/.test(part)).join('\n\n');
  const inDocument = (source: string) => renderedStructure(`${source}\n\n${definitions}`);
  return blocks
    .filter((block) => block.editable && !block.generated)
    .map((block) => {
      const converted = convertRendered(block.html);
      const exact = converted === block.source;
      return {
        block,
        kind: blockKind(block),
        converted,
        exact,
        sameStructure: exact || inDocument(converted) === inDocument(block.source),
      };
    });
}

/** Whether an example, each block written back, renders to the structure it rendered to as written. */
export const keepsStructure = (markdown: string) =>
  renderedStructure(throughEveryBlock(markdown)) === renderedStructure(markdown);
