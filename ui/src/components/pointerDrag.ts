/**
 * Follows the pointer until its button is released, with `cursor` over the
 * whole page and text selection off meanwhile.
 */
export function followPointerDrag(cursor: string, onMove: (event: MouseEvent) => void): void {
  const { style } = document.body;
  const saved = { cursor: style.cursor, userSelect: style.userSelect };
  style.cursor = cursor;
  style.userSelect = 'none';
  const stop = () => {
    style.cursor = saved.cursor;
    style.userSelect = saved.userSelect;
    window.removeEventListener('mousemove', onMove);
    window.removeEventListener('mouseup', stop);
  };
  window.addEventListener('mousemove', onMove);
  window.addEventListener('mouseup', stop);
}
