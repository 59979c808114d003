import type { MarkdownIt } from 'markdown-it';
import { isInDrawing } from '../../../services/diagrams/diagramPainter';
import { DIAGRAM_SELECTOR } from '../../../services/markdown/diagramBlocks';
import { nodesToMarkdown } from '../../../services/markdown/htmlToMarkdown';
import { sourceKeeper } from '../../../services/markdown/keptSource';
import { sanitizeRenderedHtml } from '../../../services/markdown/sanitize';
import { splitIntoBlocks, type SourceBlock } from '../../../services/markdown/sourceBlocks';
import { measureGroup, sizeGroups } from './groupLayout';

const WHOLE_MARKS = 'sup.footnote-ref, span[data-latex], span.markdown-alert-title';

/** Index of the group of nodes typed or pasted before the first block of the document. */
const BEFORE_FIRST = -1;

/** The class of the elements that hold the blocks, a few dozen each. */
export const BLOCK_GROUP_CLASS = 'rich-blocks';

/**
 * Blocks per holding element. The web view's typing command lays out the
 * editable element at a cost that grows with the number of its children;
 * blocks held in groups keep that number small. On a 5,000-block document
 * 64 and 256 blocks per group measured alike (the command about four times
 * cheaper than with no groups) and 16 no better. Since groups off the screen
 * are skipped (groupLayout.ts), a key lays out only the groups near the
 * caret: with 64 blocks each, a typed key painted about 4 ms sooner than
 * with 256.
 */
export const BLOCKS_PER_GROUP = 64;

/** Whether `node` is one of the elements of `root` that hold the blocks (a copy made by splitting one counts too). */
export function isBlockGroup(root: Node, node: Node | null): node is HTMLElement {
  return node instanceof HTMLDivElement && node.parentNode === root && node.classList.contains(BLOCK_GROUP_CLASS);
}

/** The elements of `root` that hold the blocks, in order. */
export function blockGroups(root: HTMLElement): HTMLElement[] {
  return [...root.children].filter((node): node is HTMLElement => isBlockGroup(root, node));
}

interface Group {
  index: number;
  nodes: Node[];
  /** Holds nodes that no block rendered (typed, pasted or put in by a command). */
  added: boolean;
}

/**
 * The rich editor's content, block by block. The blocks stand in plain
 * holding elements of a few dozen blocks each, which change neither the
 * look nor the Markdown. Every top-level node of a block (a child of a
 * holding element, or of the editable element itself when typed or pasted
 * outside them) remembers the block of the Markdown it was rendered from;
 * edits are followed through the element's mutations, and the Markdown is
 * put together from the source text of every block left untouched and the
 * conversion of only the blocks that changed. Text the writer did not edit
 * therefore comes back byte for byte: blank lines, definitions, markers,
 * escapes and trailing blanks included.
 */
export class BlockDocument {
  private blocks: SourceBlock[] = [];
  private tail = '';
  private blockOf = new WeakMap<Node, number>();
  private changed = new Set<number>();
  /** For each edited block, what keeps its source as written outside the edits (made when it is first edited). */
  private keepers = new Map<number, (edited: string) => string>();
  private documentPath = '';
  private readonly observer: MutationObserver;

  constructor(
    readonly root: HTMLElement,
    private readonly md: MarkdownIt,
    private readonly blocksPerGroup = BLOCKS_PER_GROUP,
    /** Draws the diagrams shown, once changes pause. */
    private readonly diagrams: { schedule(): void } | null = null,
  ) {
    this.observer = new MutationObserver((records) => this.follow(records));
  }

  /** Shows a text anew; every block starts unchanged. */
  show(text: string, documentPath = ''): void {
    this.observer.disconnect();
    const { blocks, tail } = splitIntoBlocks(this.md, text, documentPath);
    this.blocks = blocks;
    this.tail = tail;
    this.documentPath = documentPath;
    this.changed.clear();
    this.keepers.clear();
    this.blockOf = new WeakMap();
    const fragment = document.createDocumentFragment();
    let group = fragment as ParentNode;
    blocks.forEach((block, index) => {
      if (index % this.blocksPerGroup === 0) {
        group = document.createElement('div');
        (group as HTMLElement).className = BLOCK_GROUP_CLASS;
        fragment.append(group);
      }
      for (const node of this.render(block)) {
        this.blockOf.set(node, index);
        group.append(node);
      }
    });
    this.root.replaceChildren(fragment);
    this.measureGroups();
    this.observer.observe(this.root, { childList: true, subtree: true, characterData: true });
    this.diagrams?.schedule();
  }

  /** Measures the groups again, for a new width or font: those off the screen keep the height they were measured at. */
  measureGroups(): void {
    sizeGroups(this.root, blockGroups(this.root));
  }

  /** Measures again the group holding `node`, whose height changed without an edit (an image loaded). */
  measureGroupOf(node: Node): void {
    const group = this.topLevel(node)?.parentNode;
    if (group && isBlockGroup(this.root, group)) measureGroup(group);
  }

  /** Marks the block holding `node` as edited (for changes that are no mutations, like a ticked check box). */
  touch(node: Node): void {
    const top = this.topLevel(node);
    const index = top ? this.blockOf.get(top) : undefined;
    if (index !== undefined) this.changed.add(index);
  }

  /** Whether anything was edited since the text was shown. */
  isUnchanged(): boolean {
    this.follow(this.observer.takeRecords());
    return this.changed.size === 0 && this.groups().every((group) => !group.added);
  }

  /**
   * The Markdown of what the element shows now; with `until` (one of the
   * top-level nodes), only the Markdown before the block it belongs to.
   */
  markdown(until?: Node): string {
    this.follow(this.observer.takeRecords());
    const parts: string[] = [];
    let next = 0;
    // A block deleted whole leaves the definitions that stood before it; the next block brings its own blank lines.
    const keepDefinitions = (before: string) => {
      if (/\S/.test(before)) parts.push(before.replace(/(\r?\n[ \t]*)+$/, ''));
    };
    const keepDefinitionsUpTo = (end: number) => {
      for (; next < end; next += 1) keepDefinitions(this.blocks[next].before);
    };
    const seen = new Set<number>();
    // Text typed before the first block stands apart from it by a blank line.
    let typedBefore = '';
    const groups = this.groups();
    const repeated = new Set(groups.map((group) => group.index).filter((index, at, all) => all.indexOf(index) !== at));
    for (const group of groups) {
      const reached = until !== undefined && group.nodes.includes(until);
      if (group.index === BEFORE_FIRST) {
        if (reached) return '';
        typedBefore = this.convert(group.nodes);
        if (typedBefore !== '') parts.push(typedBefore);
        continue;
      }
      const block = this.blocks[group.index];
      keepDefinitionsUpTo(group.index);
      next = Math.max(next, group.index + 1);
      const edited = group.added || this.changed.has(group.index) || repeated.has(group.index);
      const nodes = block.generated ? group.nodes.filter((node) => this.blockOf.get(node) === undefined) : group.nodes;
      let text = block.source;
      if (block.generated || repeated.has(group.index)) text = this.convert(nodes);
      else if (edited) text = this.keptAsWritten(group.index, this.convert(nodes));
      // A block seen again (split in two) and what follows the footnotes stand apart by a blank line.
      const before = seen.has(group.index) || block.generated ? '\n\n' : block.before;
      if (reached) return parts.join('') + (typedBefore !== '' && parts.length === 1 ? '\n\n' : before);
      seen.add(group.index);
      if (text === '') keepDefinitions(before);
      else parts.push(typedBefore !== '' && parts.length === 1 ? '\n\n' : before, text);
    }
    keepDefinitionsUpTo(this.blocks.length);
    parts.push(this.tail);
    return parts.join('');
  }

  /** The top-level nodes of the block that the top-level node `top` belongs to (a new node belongs to the block before it). */
  blockNodes(top: Node): Node[] {
    return this.groups().find((group) => group.nodes.includes(top))?.nodes ?? [top];
  }

  /** The top-level nodes of the blocks, in order: the children of the holding elements, and nodes outside them. */
  nodes(): Node[] {
    return [...this.root.childNodes].flatMap((node) => (isBlockGroup(this.root, node) ? [...node.childNodes] : [node]));
  }

  /** The index of the block a top-level node was shown for; undefined for a node typed or pasted. */
  blockIndex(node: Node): number | undefined {
    return this.blockOf.get(node);
  }

  /** The top-level nodes in runs of one block each; a new node joins the block before it. */
  private groups(): Group[] {
    const groups: Group[] = [];
    let current: Group | null = null;
    for (const node of this.nodes()) {
      const index = this.blockOf.get(node);
      if (index === undefined) {
        if (!current) groups.push((current = { index: BEFORE_FIRST, nodes: [], added: true }));
        current.nodes.push(node);
        current.added = true;
      } else if (current && current.index === index) {
        current.nodes.push(node);
      } else {
        groups.push((current = { index, nodes: [node], added: false }));
      }
    }
    return groups;
  }

  /**
   * The nodes a block is shown as. Raw HTML the sanitiser empties (a
   * comment) still owns its place through an empty comment node, so that it
   * is never taken for a block the writer deleted.
   */
  private render(block: SourceBlock): Node[] {
    const template = document.createElement('template');
    template.innerHTML = sanitizeRenderedHtml(block.html, this.documentPath);
    const nodes = [...template.content.childNodes];
    for (const node of nodes) {
      if (!(node instanceof Element)) continue;
      if (!block.editable) node.setAttribute('contenteditable', 'false');
      // Footnote marks and formulas stand for their source: moved or deleted whole, never edited inside.
      node.querySelectorAll(WHOLE_MARKS).forEach((mark) => mark.setAttribute('contenteditable', 'false'));
    }
    return nodes.length > 0 ? nodes : [document.createComment('')];
  }

  /**
   * An edited block's Markdown: its source with only what the edit changed
   * replaced, so that the written forms the conversion spells otherwise
   * (markers, spacing, padding, escapes, entities, inline HTML) stay as
   * written outside the edit.
   */
  private keptAsWritten(index: number, edited: string): string {
    if (edited === '') return '';
    let keep = this.keepers.get(index);
    if (!keep) {
      const block = this.blocks[index];
      keep = sourceKeeper(block.source, this.convert(this.render(block)));
      this.keepers.set(index, keep);
    }
    const kept = keep(edited);
    // Where a written form cannot take the edit (a line added to an indented code block lacks its indent), the converted form stands.
    return kept === edited || this.convertRendered(kept) === this.convertRendered(edited) ? kept : edited;
  }

  /** The conversion of a Markdown text rendered: texts that convert alike show alike. */
  private convertRendered(markdown: string): string {
    const template = document.createElement('template');
    template.innerHTML = sanitizeRenderedHtml(this.md.render(markdown, { documentPath: this.documentPath }), this.documentPath);
    return this.convert([...template.content.childNodes]);
  }

  private convert(nodes: Node[]): string {
    return nodesToMarkdown(nodes).replace(/^\n+|\n+$/g, '');
  }

  private topLevel(node: Node): Node | null {
    let current: Node | null = node;
    while (current && current.parentNode !== this.root && !isBlockGroup(this.root, current.parentNode)) {
      current = current.parentNode;
    }
    return current;
  }

  private follow(records: MutationRecord[]): void {
    const removed = (node: Node) => {
      const index = this.blockOf.get(node);
      if (index !== undefined) this.changed.add(index);
    };
    for (const record of records) {
      const target = record.target;
      // A diagram's drawing is put in by the page, never by an edit.
      const drawn = [...record.addedNodes, ...record.removedNodes];
      if (isInDrawing(target) || (drawn.length > 0 && drawn.every(isInDrawing))) continue;
      const element = target instanceof Element ? target : target.parentElement;
      if (element?.closest(DIAGRAM_SELECTOR)) this.diagrams?.schedule();
      if (target === this.root || (target instanceof HTMLElement && target.classList.contains(BLOCK_GROUP_CLASS))) {
        record.removedNodes.forEach((node) => {
          removed(node);
          // A holding element taken out whole takes its blocks along.
          if (node instanceof HTMLElement && node.classList.contains(BLOCK_GROUP_CLASS)) node.childNodes.forEach(removed);
        });
      } else {
        this.touch(record.target);
      }
    }
  }
}
