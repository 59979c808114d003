// The find panel's current match in the rich view. Putting the page's
// selection into the editable element hands it the focus, and the next key
// typed into the find field would land in the document: while the panel
// shows a match it is only marked (a highlight of the page's own, drawn like
// the source view's mark) and scrolled to; it becomes the selection when the
// panel closes and the writer goes back to the text.
import { findMatches, type FindOptions } from '../../../actions/editing/findMatches';
import type { TextRange } from '../../../stores/editorStore';
import { rangeAt, selectOffsets } from './textOffsets';

/** The name of the highlight in the page's registry; the style sheet draws `::highlight(find-match)`. */
export const FIND_MATCH_HIGHLIGHT = 'find-match';

/** The page's highlight registry, where the web view has one. */
function highlights(): HighlightRegistry | null {
  return typeof CSS !== 'undefined' && CSS.highlights && typeof Highlight !== 'undefined' ? CSS.highlights : null;
}

export interface RichFindMark {
  /** Marks the `index`-th occurrence of `query` in the view's text and scrolls to it; the selection and the focus stay where they are. */
  show(index: number, query: string, options: FindOptions): void;
  /** Removes the mark; with `select`, the marked match becomes the selection. */
  clear(select: boolean): void;
}

export function createRichFindMark(root: HTMLElement): RichFindMark {
  let marked: TextRange | null = null;

  function unmark(): void {
    highlights()?.delete(FIND_MATCH_HIGHLIGHT);
    marked = null;
  }

  return {
    show(index, query, options) {
      const at = findMatches(root.textContent ?? '', query, options)[index];
      if (at === undefined) {
        unmark();
        return;
      }
      marked = { start: at, end: at + query.length };
      highlights()?.set(FIND_MATCH_HIGHLIGHT, new Highlight(rangeAt(root, marked)));
      // The match's last character: its start may be the end of the text before it, outside its block.
      const last = rangeAt(root, { start: marked.end, end: marked.end });
      (last.startContainer.parentElement ?? root).scrollIntoView({ block: 'center' });
    },

    clear(select) {
      const match = marked;
      unmark();
      if (select && match) selectOffsets(root, match);
    },
  };
}
