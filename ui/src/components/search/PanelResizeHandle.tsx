import type { MouseEvent as ReactMouseEvent } from 'react';
import { followPointerDrag } from '../pointerDrag';

export const DEFAULT_PANEL_HEIGHT = 300;
export const MIN_PANEL_HEIGHT = 120;
/** Of the window's height. */
export const MAX_PANEL_SHARE = 0.8;

/** The height a drag that started at `startY` with the panel `startHeight` high gives at `y`. */
export function draggedHeight(startHeight: number, startY: number, y: number, windowHeight: number): number {
  return Math.min(Math.max(startHeight + (startY - y), MIN_PANEL_HEIGHT), windowHeight * MAX_PANEL_SHARE);
}

interface PanelResizeHandleProps {
  height: number;
  onResize: (height: number) => void;
}

/** The panel's top edge: dragging it up makes the panel taller; a double click restores the default height. */
export function PanelResizeHandle({ height, onResize }: PanelResizeHandleProps) {
  function startDrag(event: ReactMouseEvent): void {
    if (event.button !== 0) return;
    event.preventDefault();
    const startY = event.clientY;
    followPointerDrag('row-resize', (moved) =>
      onResize(draggedHeight(height, startY, moved.clientY, window.innerHeight)),
    );
  }

  return (
    <div
      className="search-resize-handle"
      title="拖拽调整面板高度（双击恢复默认）"
      onMouseDown={startDrag}
      onDoubleClick={() => onResize(DEFAULT_PANEL_HEIGHT)}
    />
  );
}
