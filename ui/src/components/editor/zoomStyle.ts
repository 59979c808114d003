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
