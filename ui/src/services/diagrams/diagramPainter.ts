import { DIAGRAM_SELECTOR } from '../markdown/diagramBlocks';
import { pageStyleNonce } from '../pageStyleNonce';
import { drawMermaid, type DiagramTheme, type DrawDiagram } from './mermaidDrawing';

/** The element a diagram's drawing (or its error) stands in, inside the diagram's block after its source. */
export const DRAWING_CLASS = 'diagram-drawing';
/** A diagram's block whose drawing shows, so its source is hidden outside the rich view. */
export const DRAWN_CLASS = 'drawn';

/** Whether `node` is a drawing or inside one: the drawing is the page's, never part of the document's text. */
export function isInDrawing(node: Node | null): boolean {
  const element = node instanceof Element ? node : (node?.parentElement ?? null);
  return element?.closest(`.${DRAWING_CLASS}`) != null;
}

/** The diagram's colours that go with the page's. */
export const pageTheme = (): DiagramTheme => (document.documentElement.classList.contains('dark') ? 'dark' : 'default');

export interface PaintOptions {
  draw?: DrawDiagram;
  theme?: DiagramTheme;
  /** Told of each block whose drawing changed (and so its height). */
  drawn?: (block: HTMLElement) => void;
}

/**
 * The style rules of the drawings in the page, by drawing id. The page takes
 * style elements only with its nonce, so a drawing's own style element
 * (which an exported file uses) does nothing here: its rules, which reach
 * only inside the drawing, stand in one style element of the page instead.
 */
const pageRules = new Map<string, string>();
let pageSheet: HTMLStyleElement | null = null;

function showDrawingStyles(drawing: Element): void {
  const svg = drawing.querySelector('svg');
  const rules = svg?.querySelector('style')?.textContent ?? '';
  if (svg?.id && rules) pageRules.set(svg.id, rules);
  // Rules of drawings no longer in the page go with them.
  for (const id of pageRules.keys()) if (!document.getElementById(id)) pageRules.delete(id);
  if (!pageSheet) {
    pageSheet = document.createElement('style');
    pageSheet.nonce = pageStyleNonce();
    document.head.append(pageSheet);
  }
  pageSheet.textContent = [...pageRules.values()].join('\n');
}

/** What each block was last drawn for (its source and colours), so that a block drawn stays as it is. */
const drawnFor = new WeakMap<Element, string>();

function drawingOf(pre: HTMLElement): HTMLElement {
  const found = [...pre.children].find((child) => child.classList.contains(DRAWING_CLASS));
  if (found) return found as HTMLElement;
  const drawing = pre.ownerDocument.createElement('div');
  drawing.className = DRAWING_CLASS;
  drawing.contentEditable = 'false';
  pre.append(drawing);
  return drawing;
}

/**
 * Draws each diagram block of `root` whose source changed since it was
 * drawn, one after the other; a source that fails shows its error where
 * the drawing would be. A block edited while it was being drawn is left
 * for the next pass.
 */
export async function paintDiagrams(
  root: ParentNode,
  { draw = drawMermaid, theme = pageTheme(), drawn }: PaintOptions = {},
): Promise<void> {
  for (const pre of root.querySelectorAll<HTMLElement>(DIAGRAM_SELECTOR)) {
    const source = () => pre.querySelector('code')?.textContent ?? '';
    const wanted = source();
    const key = `${theme}\n${wanted}`;
    if (drawnFor.get(pre) === key) continue;
    const result = await draw(wanted, theme);
    if (source() !== wanted) continue;
    const drawing = drawingOf(pre);
    if ('svg' in result) {
      drawing.innerHTML = result.svg;
    } else {
      const error = pre.ownerDocument.createElement('div');
      error.className = 'diagram-error';
      error.textContent = result.error;
      drawing.replaceChildren(error);
    }
    pre.classList.toggle(DRAWN_CLASS, 'svg' in result);
    if (pre.isConnected) showDrawingStyles(drawing);
    drawnFor.set(pre, key);
    drawn?.(pre);
  }
}

/** How long the page must rest after a change before diagrams are drawn: drawing one takes a while. */
export const DIAGRAM_PAUSE_MS = 300;

/**
 * Draws the diagrams of a view once its changes pause, away from typing:
 * a change while a pass runs asks for another pass after it.
 */
export function createDiagramScheduler(root: ParentNode, { pause = DIAGRAM_PAUSE_MS, ...options }: PaintOptions & { pause?: number } = {}) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let running: Promise<void> | null = null;
  let again = false;
  let closed = false;

  function run(): void {
    timer = undefined;
    if (closed) return;
    if (!root.querySelector(DIAGRAM_SELECTOR)) return;
    running = paintDiagrams(root, options)
      .catch((error: unknown) => console.error('Failed to draw diagrams:', error))
      .finally(() => {
        running = null;
        if (again) {
          again = false;
          schedule();
        }
      });
  }

  function schedule(): void {
    if (closed) return;
    if (running) {
      again = true;
      return;
    }
    clearTimeout(timer);
    timer = setTimeout(run, pause);
  }

  return {
    schedule,
    close(): void {
      closed = true;
      clearTimeout(timer);
    },
  };
}

export type DiagramScheduler = ReturnType<typeof createDiagramScheduler>;
