import { paintDiagrams } from '../diagrams/diagramPainter';
import type { DrawDiagram } from '../diagrams/mermaidDrawing';
import { renderInPieces } from '../markdown/markdownService';
import { DOCUMENT_ID_PREFIX, sanitizeRenderedHtml } from '../markdown/sanitize';
import { ASSET_URL_PREFIX } from '../native/assetUrl';
import { localFileAddress } from './fileUrl';
import { buildHtmlDocument } from './htmlDocument';
import { stylesNeededBy, type FontReader, readFontAsDataUrl } from './exportStyles';
import { pageRule, type PageSize } from './pageSetup';

/** Lets the page draw and take input before the next piece of work. */
export const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export interface ExportRenderOptions {
  /** The document's file: its relative images are found from its folder. */
  documentPath?: string;
  /** Per cent of the document rendered so far. */
  onProgress?: (percent: number) => void;
  pause?: () => Promise<void>;
  /** About how much of the document one piece renders. */
  tokensPerPiece?: number;
  /** Milliseconds of work before the page gets its turn. */
  workBetweenPauses?: number;
  readFont?: FontReader;
  /** For a document to be printed: the paper it is printed on. */
  pageSize?: PageSize;
  /** With `pageSize`: millimetres of margin on every side. */
  pageMargin?: number;
  /** Draws the document's diagrams (Mermaid's drawing when not given). */
  drawDiagram?: DrawDiagram;
}

/**
 * What the page shows in the program, made to stand alone: local images are
 * shown there through the program's own asset addresses, which mean nothing
 * elsewhere, so they point at the files; and links within the document reach
 * the ids as sanitising prefixed them (in the program a click handler finds
 * them).
 */
function standalone(html: string): string {
  const template = document.createElement('template');
  template.innerHTML = html;
  for (const image of template.content.querySelectorAll('img')) {
    const src = image.getAttribute('src') ?? '';
    if (src.startsWith(ASSET_URL_PREFIX)) {
      image.setAttribute('src', localFileAddress(decodeURIComponent(src.slice(ASSET_URL_PREFIX.length))));
    }
  }
  for (const link of template.content.querySelectorAll('a[href^="#"]')) {
    const fragment = link.getAttribute('href')!.slice(1);
    if (fragment) link.setAttribute('href', `#${DOCUMENT_ID_PREFIX}${fragment}`);
  }
  return template.innerHTML;
}

/**
 * The body of an export: the preview's rendering and sanitising (nothing in
 * a document runs where the export is opened or printed), standing alone. Rendered a piece at a time with pauses in between,
 * so a long document never holds the window.
 */
export async function renderBodyForExport(markdown: string, options: ExportRenderOptions = {}): Promise<string> {
  const { documentPath = '', onProgress, pause = nextTask, tokensPerPiece, workBetweenPauses = 30 } = options;
  const parts: string[] = [];
  let working = performance.now();
  for (const piece of renderInPieces(markdown, documentPath, tokensPerPiece)) {
    parts.push(standalone(sanitizeRenderedHtml(piece.html, documentPath)));
    if (performance.now() - working >= workBetweenPauses || piece.done === piece.total) {
      onProgress?.(Math.floor((piece.done / piece.total) * 100));
      await pause();
      working = performance.now();
    }
  }
  return withDiagramsDrawn(parts.join(''), options.drawDiagram);
}

/** The body with its diagrams drawn, in the light colours of a page on paper; one that fails shows its error. */
async function withDiagramsDrawn(body: string, draw?: DrawDiagram): Promise<string> {
  if (!body.includes('data-diagram')) return body;
  const holder = document.createElement('div');
  holder.innerHTML = body;
  await paintDiagrams(holder, { draw, theme: 'default' });
  return holder.innerHTML;
}

/** The standalone HTML document of a Markdown text, as exported to HTML and printed to PDF. */
export async function exportHtmlDocument(markdown: string, options: ExportRenderOptions = {}): Promise<string> {
  const body = await renderBodyForExport(markdown, options);
  const styles = [await stylesNeededBy(body, options.readFont ?? readFontAsDataUrl)];
  if (options.pageSize) styles.push(pageRule(options.pageSize, options.pageMargin));
  return buildHtmlDocument(body, styles.filter(Boolean).join('\n'));
}
