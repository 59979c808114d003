import type { CSSProperties } from 'react';

/**
 * Scales an editing surface from its top-left corner while it still fills
 * its container: the unscaled box is made wider and taller by the inverse.
 */
export function zoomStyle(zoom: number): CSSProperties {
  const scale = zoom / 100;
  return {
    transform: `scale(${scale})`,
    transformOrigin: '0 0',
    width: `${100 / scale}%`,
    minHeight: `${100 / scale}%`,
  };
}

/**
 * zoomStyle for a column at most `maxWidthRem` wide, centred in its
 * container. The scaled column's width and margin are reckoned as it shows,
 * so at any zoom it fits its container and the text wraps within it instead
 * of running off to the right.
 */
export function centredZoomStyle(zoom: number, maxWidthRem: number): CSSProperties {
  const scale = zoom / 100;
  return {
    ...zoomStyle(zoom),
    width: `min(${100 / scale}%, ${maxWidthRem}rem)`,
    marginLeft: `calc((100% - min(100%, ${maxWidthRem * scale}rem)) / 2)`,
    marginRight: 0,
  };
}
