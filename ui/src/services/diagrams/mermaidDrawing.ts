// Draws Mermaid diagrams. Mermaid is large, so it is loaded (a chunk of its
// own) the first time a document has a diagram, and never before.
import type { Mermaid } from 'mermaid';
import { sanitizeDiagramSvg } from './diagramSvg';

/** A drawn diagram as sanitised SVG, or the reason it could not be drawn. */
export type DiagramDrawing = { svg: string } | { error: string };

/** Draws one diagram's source with the page's colours ("dark" or "default"). */
export type DrawDiagram = (source: string, theme: DiagramTheme) => Promise<DiagramDrawing>;

export type DiagramTheme = 'default' | 'dark';

let loading: Promise<Mermaid> | null = null;
let configuredTheme: DiagramTheme | null = null;
let drawn = 0;
// One drawing at a time: Mermaid's settings are global, and each drawing may need other colours.
let queue: Promise<unknown> = Promise.resolve();

function loadMermaid(): Promise<Mermaid> {
  loading ??= import('mermaid').then((module) => module.default);
  // A failed load (a missing chunk) is tried again with the next diagram.
  loading.catch(() => (loading = null));
  return loading;
}

function configure(mermaid: Mermaid, theme: DiagramTheme): void {
  if (configuredTheme === theme) return;
  // Mermaid measures labels in the page, where its own style element does not apply (see diagramPainter.ts):
  // they are measured in the page's font, so the drawing is given that font too.
  const { fontFamily, fontSize } = getComputedStyle(document.body);
  mermaid.initialize({
    fontFamily,
    themeVariables: { fontFamily, fontSize },
    startOnLoad: false,
    // Labels are text, never HTML of the document; links and click handlers do nothing.
    securityLevel: 'strict',
    theme,
    // An error is thrown to the caller, which shows it in the diagram's place; nothing is put into the page.
    suppressErrorRendering: true,
    // A document's own settings ("%%{init: …}%%") may change the layout, not the style sheet the diagram carries.
    secure: ['secure', 'securityLevel', 'startOnLoad', 'maxTextSize', 'suppressErrorRendering', 'maxEdges', 'themeCSS', 'fontFamily', 'altFontFamily'],
  });
  configuredTheme = theme;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error)).trim() || 'Unknown error';

async function drawNow(source: string, theme: DiagramTheme): Promise<DiagramDrawing> {
  const mermaid = await loadMermaid();
  configure(mermaid, theme);
  drawn += 1;
  const id = `diagram-${drawn}-drawn`;
  try {
    const { svg } = await mermaid.render(id, source);
    return { svg: sanitizeDiagramSvg(svg, id) };
  } catch (error) {
    return { error: messageOf(error) };
  } finally {
    // Mermaid draws in an element of its own in the page, which a failure may leave behind.
    document.getElementById(`d${id}`)?.remove();
  }
}

/** Mermaid's drawing of `source`, or its error message. */
export const drawMermaid: DrawDiagram = (source, theme) => {
  const next = queue.then(() => drawNow(source, theme));
  queue = next.catch(() => undefined);
  return next.catch((error: unknown) => ({ error: messageOf(error) }));
};
