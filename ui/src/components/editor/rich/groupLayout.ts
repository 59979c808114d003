// The web view lays out only the groups of blocks near the screen or the
// selection. A group off the screen is skipped (CSS content-visibility)
// and stands in the layout at the height it had when the document was
// shown, so the pane scrolls and jumps as if everything were laid out.
// A typed key then costs the web view work for the groups it lays out,
// not for the whole document.

/** A group sized for skipping: it keeps its place and height while it is not laid out. */
export const SIZED_CLASS = 'sized';
/** A group laid out whatever its place: it holds the selection, or stands next to a group that does. */
export const NEAR_CLASS = 'near';

type Side = 'top' | 'bottom';

const px = (value: string) => Number.parseFloat(value) || 0;

/**
 * The margin an element's box has on one side once the margins of its first
 * (last) descendants have joined it, as they do when nothing stands between.
 */
function outerMargin(element: Element, side: Side): number {
  const style = getComputedStyle(element);
  const own = px(side === 'top' ? style.marginTop : style.marginBottom);
  const edge = side === 'top' ? px(style.paddingTop) + px(style.borderTopWidth) : px(style.paddingBottom) + px(style.borderBottomWidth);
  const child = side === 'top' ? element.firstElementChild : element.lastElementChild;
  const joins = child && style.display === 'block' && style.overflow === 'visible' && edge === 0;
  return joins ? Math.max(own, outerMargin(child, side)) : own;
}

/**
 * Measures the groups of `root` as they stand in one flow, then lets the
 * web view skip those off the screen. A group contained apart no longer
 * shares the margins at its edges with its neighbours: a negative margin
 * takes back what they shared, so every block stays where it stood.
 * Measured again (a new width or font), the groups are first all laid out
 * anew. A region not laid out at all (hidden) is left unskipped.
 */
export function sizeGroups(root: HTMLElement, groups: HTMLElement[]): void {
  groups.forEach((group) => {
    group.classList.remove(SIZED_CLASS);
    group.style.removeProperty('margin-top');
    group.style.removeProperty('contain-intrinsic-size');
  });
  if (root.getClientRects().length === 0) return;
  const measured = groups.map((group) => {
    const first = group.firstElementChild;
    const last = group.lastElementChild;
    if (!first || !last) return null;
    const top = outerMargin(first, 'top');
    const bottom = outerMargin(last, 'bottom');
    const height = top + last.getBoundingClientRect().bottom - first.getBoundingClientRect().top + bottom;
    return { top, bottom, height };
  });
  measured.forEach((size, index) => {
    const before = measured[index - 1];
    if (!size || (index > 0 && !before)) return;
    const group = groups[index];
    if (before) group.style.marginTop = `${-Math.min(before.bottom, size.top)}px`;
    group.style.setProperty('contain-intrinsic-size', `auto ${size.height}px`);
    group.classList.add(SIZED_CLASS);
  });
}

/** Measures one skipped group again, laid out for the reading: an image in it loaded after it was measured. */
export function measureGroup(group: HTMLElement): void {
  if (!group.classList.contains(SIZED_CLASS)) return;
  const skipped = !group.classList.contains(NEAR_CLASS);
  if (skipped) group.classList.add(NEAR_CLASS);
  const { height } = group.getBoundingClientRect();
  if (skipped) group.classList.remove(NEAR_CLASS);
  group.style.setProperty('contain-intrinsic-size', `auto ${height}px`);
}

/**
 * Keeps the groups from the one before `range` to the one after it laid
 * out, and only those: the web view's editing neither reaches into nor
 * moves the caret through a group it skips.
 */
export function layOutAround(groups: HTMLElement[], range: Range): void {
  const from = groups.findIndex((group) => range.intersectsNode(group));
  const to = groups.findLastIndex((group) => range.intersectsNode(group));
  groups.forEach((group, index) => {
    group.classList.toggle(NEAR_CLASS, from !== -1 && index >= from - 1 && index <= to + 1);
  });
}

/** The rendered text of `root` (its innerText), every group laid out for the reading: a skipped group shows no text. */
export function laidOutText(root: HTMLElement, groups: HTMLElement[]): string {
  const skipped = groups.filter((group) => !group.classList.contains(NEAR_CLASS));
  skipped.forEach((group) => group.classList.add(NEAR_CLASS));
  const text = root.innerText ?? root.textContent ?? '';
  skipped.forEach((group) => group.classList.remove(NEAR_CLASS));
  return text;
}
