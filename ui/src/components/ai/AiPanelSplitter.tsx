import type { MouseEvent as ReactMouseEvent } from 'react';
import { followPointerDrag } from '../pointerDrag';

export const MIN_AI_PANEL_WIDTH = 260;
/** Of the work area's width. */
export const MAX_AI_PANEL_SHARE = 0.55;

/** The width for a pointer at `x`: its distance to the work area's right edge, within the panel's limits. */
export function draggedPanelWidth(x: number, areaRight: number, areaWidth: number): number {
  const widest = Math.floor(areaWidth * MAX_AI_PANEL_SHARE);
  return Math.min(Math.max(areaRight - x, MIN_AI_PANEL_WIDTH), widest);
}

interface AiPanelSplitterProps {
  /** The area the panel shares with the editor. */
  workArea: () => HTMLElement | null;
  onResize: (width: number) => void;
}

/** The panel's left edge: dragging it resizes the panel while the button is held. */
export function AiPanelSplitter({ workArea, onResize }: AiPanelSplitterProps) {
  function startDrag(event: ReactMouseEvent): void {
    const area = workArea();
    if (event.button !== 0 || !area) return;
    event.preventDefault();
    followPointerDrag('col-resize', (moved) => {
      const { right, width } = area.getBoundingClientRect();
      onResize(draggedPanelWidth(moved.clientX, right, width));
    });
  }

  return <div className="ai-panel-splitter" role="separator" aria-orientation="vertical" onMouseDown={startDrag} />;
}
