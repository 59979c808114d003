import { describe, expect, it } from 'vitest';
import type { RenderPatch } from '../../services/markdown/blockRendering';
import { createManualFrames } from '../../testing/manualFrames';
import { shownHtml } from '../../testing/previewPieces';
import { createPreviewPatcher, PIECE_GROUP_CLASS, SKIPPABLE_CLASS } from './previewPatcher';

const PIECES_PER_GROUP = 2;
const piece = (name: string) => (name === '' ? '' : `<p>${name}</p>`);
const patch = (start: number, removed: number, ...inserted: string[]): RenderPatch => ({ start, removed, inserted: inserted.map(piece) });
const all = (...inserted: string[]): RenderPatch => ({ ...patch(0, 0, ...inserted), replacesAll: true });
const names = (count: number, prefix: string) => Array.from({ length: count }, (_, index) => `${prefix}${index}`);

function patcher() {
  const container = document.createElement('div');
  const frames = createManualFrames();
  const shown = createPreviewPatcher(container, { piecesPerGroup: PIECES_PER_GROUP, scheduleFrame: frames.schedule });
  let model: string[] = [];
  return {
    container,
    frames,
    apply(next: RenderPatch) {
      const unchanged = next.replacesAll
        ? []
        : [...container.querySelectorAll('p')].filter((node) => {
            const at = model.indexOf(piece(node.textContent!));
            return at < next.start || at >= next.start + next.removed;
          });
      shown.apply(next, '');
      model = next.replacesAll ? [...next.inserted] : model.toSpliced(next.start, next.removed, ...next.inserted);
      return unchanged;
    },
    model: () => model,
    groups: () => [...container.querySelectorAll(`.${PIECE_GROUP_CLASS}`)].map((group) => group.querySelectorAll('p').length),
  };
}

describe('the preview patcher', () => {
  // Each piece is named after itself, so the page shows them in the model's order or not.
  it.each<[string, RenderPatch[]]>([
    ['one piece replaced in the middle', [all(...names(5, 'a')), patch(2, 1, 'b')]],
    ['pieces put in at the start and at the end', [all(...names(3, 'a')), patch(0, 0, 'b', 'c'), patch(5, 0, 'd')]],
    ['pieces across holding elements replaced', [all(...names(6, 'a')), patch(1, 4, 'b')]],
    ['a holding element emptied', [all(...names(6, 'a')), patch(2, 2), patch(1, 2, 'b')]],
    ['a holding element grown and split', [all(...names(3, 'a')), patch(1, 1, ...names(6, 'b')), patch(4, 1, 'c')]],
    ['everything removed, then put in again', [all(...names(4, 'a')), patch(0, 4), patch(0, 0, 'b', 'c', 'd')]],
    ['pieces that render nothing', [all('a', '', 'b', '', 'c'), patch(1, 1, 'd'), patch(3, 2, '', 'e'), patch(4, 0, 'f')]],
    ['everything replaced', [all(...names(5, 'a')), all('b', 'c')]],
  ])('shows exactly the pieces, in order, keeping the unchanged ones (%s)', (_, patches) => {
    const { container, apply, model, groups } = patcher();
    for (const next of patches) {
      const unchanged = apply(next);
      expect(shownHtml(container)).toBe(model().join(''));
      expect(unchanged.every((node) => container.contains(node))).toBe(true);
      // No holding element is left empty, and none grows to twice its share.
      const sizes = groups();
      expect(sizes.every((size) => size > 0)).toBe(true);
      expect(Math.max(0, ...sizes)).toBeLessThan(2 * PIECES_PER_GROUP);
    }
  });

  it('lets the web view skip a holding element only after the frame that measures it', () => {
    const { container, frames, apply } = patcher();
    apply(all(...names(4, 'a')));
    const skippable = () => [...container.children].map((group) => group.classList.contains(SKIPPABLE_CLASS));
    expect(skippable()).toEqual([false, false]);
    frames.runFrame();
    expect(skippable()).toEqual([false, false]);
    frames.runFrame();
    expect(skippable()).toEqual([true, true]);
    // The first holding element grows to four pieces and is cut in two: both are measured anew.
    apply(patch(1, 0, 'b0', 'b1'));
    expect(skippable()).toEqual([false, false, true]);
    frames.runFrame();
    frames.runFrame();
    expect(skippable()).toEqual([true, true, true]);
  });
});
