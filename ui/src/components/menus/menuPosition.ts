/** Gap kept between a narrow menu and the window's right edge. */
export const EDGE_GAP = 8;

export interface MenuPlace {
  top: number;
  left: number;
}

/**
 * Below the anchor, aligned with its left edge. A menu of known width that
 * would cross the window's right edge is shifted left to end 8 pixels before it.
 */
export function menuPosition(anchor: Pick<DOMRect, 'left' | 'bottom'>, windowWidth: number, menuWidth?: number): MenuPlace {
  const place = { top: anchor.bottom, left: anchor.left };
  if (menuWidth !== undefined && anchor.left + menuWidth > windowWidth) {
    place.left = Math.max(0, windowWidth - EDGE_GAP - menuWidth);
  }
  return place;
}
