import type { RenderPatch } from '../../services/markdown/blockRendering';
import type { ScheduleFrame } from '../../services/frameCoalescer';
import { createDiagramScheduler } from '../../services/diagrams/diagramPainter';
import { sanitizeRenderedHtml } from '../../services/markdown/sanitize';
import { addLanguageLabels } from '../languageLabels';

/** The class of the elements that hold the pieces, a few hundred each. */
export const PIECE_GROUP_CLASS = 'preview-pieces';

/** Marks a holding element that the web view may leave out of layout and painting while it is off screen. */
export const SKIPPABLE_CLASS = 'skipped-off-screen';

/**
 * Pieces per holding element when they are put in afresh; one that grows
 * to twice that is cut again into elements of that many. On the 10,000-line
 * benchmark 256 and 1,024 measured alike and 16 slower (one element per
 * piece was many times slower than none).
 */
export const PIECES_PER_GROUP = 256;

/** The next animation frame, however long it takes: a hidden page lays nothing out meanwhile. */
const animationFrame: ScheduleFrame = (callback) => {
  const frame = requestAnimationFrame(callback);
  return () => cancelAnimationFrame(frame);
};

/**
 * Keeps a container showing rendered pieces of HTML: a patch replaces the
 * nodes of the changed pieces only, the rest of the page stays as it is
 * (with its scroll position, images and selection).
 *
 * The pieces stand in plain holding elements, which the web view skips
 * while they are off screen, so that a change costs the layout of what is
 * in view rather than of the whole document. A skipped element keeps the
 * height it last had on screen, so every holding element is first shown
 * once in full (for a frame) before it may be skipped.
 */
export function createPreviewPatcher(container: HTMLElement, { piecesPerGroup = PIECES_PER_GROUP, scheduleFrame = animationFrame } = {}) {
  let pieces: Node[][] = [];
  /** The holding element of each piece. */
  let holders: HTMLElement[] = [];
  /** How many pieces each holding element holds. */
  const counts = new Map<HTMLElement, number>();
  const diagrams = createDiagramScheduler(container);

  /** The nodes a piece of HTML becomes in the container, sanitised as everything rendered is. */
  function nodesOf(html: string, documentPath: string): Node[] {
    const holder = container.ownerDocument.createElement(container.tagName);
    holder.innerHTML = sanitizeRenderedHtml(html, documentPath);
    addLanguageLabels(holder);
    return [...holder.childNodes];
  }

  /** Lets the web view skip `holder` once the frame after the next has laid it out in full and measured it. */
  function measureThenSkip(holder: HTMLElement): void {
    holder.classList.remove(SKIPPABLE_CLASS);
    scheduleFrame(() => scheduleFrame(() => holder.classList.add(SKIPPABLE_CLASS)));
  }

  function newHolder(): HTMLElement {
    const holder = container.ownerDocument.createElement('div');
    holder.className = PIECE_GROUP_CLASS;
    counts.set(holder, 0);
    measureThenSkip(holder);
    return holder;
  }

  function replaceAll(inserted: Node[][]): void {
    counts.clear();
    const fragment = container.ownerDocument.createDocumentFragment();
    holders = inserted.map((nodes, index) => {
      if (index % piecesPerGroup === 0) fragment.append(newHolder());
      const holder = fragment.lastChild as HTMLElement;
      holder.append(...nodes);
      counts.set(holder, counts.get(holder)! + 1);
      return holder;
    });
    container.replaceChildren(fragment);
    pieces = inserted;
  }

  /** Leaves the first `piecesPerGroup` pieces of `holder` in it and moves the others, as many at a time, into new holding elements after it. */
  function split(holder: HTMLElement): void {
    const first = holders.indexOf(holder);
    const count = counts.get(holder)!;
    let last = holder;
    for (let from = first + piecesPerGroup; from < first + count; from += piecesPerGroup) {
      const next = newHolder();
      last.after(next);
      last = next;
      for (let index = from; index < Math.min(from + piecesPerGroup, first + count); index += 1) {
        next.append(...pieces[index]);
        holders[index] = next;
      }
      counts.set(next, Math.min(piecesPerGroup, first + count - from));
    }
    counts.set(holder, piecesPerGroup);
    // Skipped, it would keep the height of all it held.
    measureThenSkip(holder);
  }

  /** Replaces `removed` pieces from `start` on by `inserted`, in the holding element of the first piece replaced (or of a neighbour). */
  function replaceSome(start: number, removed: number, inserted: Node[][]): void {
    const target = holders[start] ?? holders[start - 1];
    // The first node after the replaced pieces, looked for without copying the rest of the list on every key.
    let following: Node | null = null;
    for (let index = start + removed; index < pieces.length && !following; index += 1) following = pieces[index][0] ?? null;
    const emptied = holders.slice(start, start + removed);
    for (let index = start; index < start + removed; index += 1) {
      pieces[index].forEach((node) => node.parentNode?.removeChild(node));
      counts.set(holders[index], counts.get(holders[index])! - 1);
    }
    const fragment = container.ownerDocument.createDocumentFragment();
    inserted.forEach((nodes) => fragment.append(...nodes));
    // The next piece's nodes stand in this holding element or in a later one.
    target.insertBefore(fragment, following?.parentNode === target ? following : null);
    counts.set(target, counts.get(target)! + inserted.length);
    pieces.splice(start, removed, ...inserted);
    holders.splice(start, removed, ...inserted.map(() => target));
    for (const holder of new Set(emptied)) {
      if (counts.get(holder) !== 0) continue;
      holder.remove();
      counts.delete(holder);
    }
    if ((counts.get(target) ?? 0) >= 2 * piecesPerGroup) split(target);
  }

  return {
    /** Puts in the changed pieces of a document at `documentPath`. */
    apply(patch: RenderPatch, documentPath: string): void {
      const inserted = patch.inserted.map((html) => nodesOf(html, documentPath));
      if (patch.replacesAll || pieces.length === 0) replaceAll(inserted);
      else replaceSome(patch.start, patch.removed, inserted);
      if (patch.inserted.some((html) => html.includes('data-diagram'))) diagrams.schedule();
    },
    close: diagrams.close,
  };
}
