export interface RowWindow {
  /** First row to draw. */
  first: number;
  /** One past the last row to draw. */
  end: number;
}

/**
 * The rows of a list of `count` equally high rows that a viewport of
 * `viewportHeight` scrolled to `scrollTop` shows, with `overscan` more on
 * each side so that scrolling does not uncover blank space before the next
 * redraw.
 */
export function rowWindow(count: number, rowHeight: number, scrollTop: number, viewportHeight: number, overscan: number): RowWindow {
  const first = Math.max(0, Math.floor(scrollTop / rowHeight) - overscan);
  const end = Math.min(count, Math.ceil((scrollTop + viewportHeight) / rowHeight) + overscan);
  return { first: Math.min(first, end), end };
}
