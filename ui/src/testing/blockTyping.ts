import { BlockDocument } from '../components/editor/rich/blockDocument';
import { createRichRenderer } from '../services/markdown/renderer';

/**
 * Typing into the rich view: a text is shown, one character goes into one
 * text node of every editable block, as a key would put it, and the
 * Markdown the view writes is compared with the text.
 */

const md = createRichRenderer();

/** The first text node with visible text in `node` that the writer can edit. */
function editableText(node: Node): Text | null {
  const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
  for (let text = walker.nextNode() as Text | null; text; text = walker.nextNode() as Text | null) {
    if (text.data.trim() !== '' && !text.parentElement?.closest('[contenteditable="false"], .header-anchor')) return text;
  }
  return null;
}

/** The text the view writes after `key` went into the middle of the first editable text of every block, and how many blocks took it. */
export function typeIntoEveryBlock(text: string, key: string): { written: string; typed: number } {
  const view = new BlockDocument(document.createElement('div'), md);
  view.show(text);
  const seen = new Set<number>();
  let typed = 0;
  for (const node of view.nodes()) {
    const block = view.blockIndex(node);
    if (block === undefined || seen.has(block)) continue;
    const target = editableText(node);
    if (!target) continue;
    seen.add(block);
    target.insertData(Math.floor(target.data.length / 2), key);
    typed += 1;
  }
  return { written: view.markdown(), typed };
}

/** Whether `written` is `text` with `count` more `key` characters and nothing else changed. */
export function onlyKeysAdded(text: string, written: string, key: string, count: number): boolean {
  const without = (value: string) => value.split(key).join('');
  return written.split(key).length - text.split(key).length === count && without(written) === without(text);
}
