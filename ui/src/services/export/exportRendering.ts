import { renderInPieces } from '../markdown/markdownService';
import { sanitizeRenderedHtml } from '../markdown/sanitize';
import { ASSET_URL_PREFIX } from '../native/assetUrl';
import { localFileAddress } from './fileUrl';
import { buildHtmlDocument } from './htmlDocument';
import { stylesNeededBy, type FontReader, readFontAsDataUrl } from './exportStyles';

/** Lets the page draw and take input before the next piece of work. */
export const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export interface ExportRenderOptions {
  /** Per cent of the document rendered so far. */
  onProgress?: (percent: number) => void;
  pause?: () => Promise<void>;
  readFont?: FontReader;
}

/**
 * Local images are shown in the program through its own asset addresses,
 * which mean nothing outside it: an exported page points at the files.
 */
function pointImagesAtFiles(html: string): string {
  if (!html.includes(ASSET_URL_PREFIX)) return html;
  const template = document.createElement('template');
  template.innerHTML = html;
  for (const image of template.content.querySelectorAll('img')) {
    const src = image.getAttribute('src') ?? '';
    if (src.startsWith(ASSET_URL_PREFIX)) {
      image.setAttribute('src', localFileAddress(decodeURIComponent(src.slice(ASSET_URL_PREFIX.length))));
    }
  }
  return template.innerHTML;
}

/**
 * The body of an export: the preview's rendering and sanitising (nothing in
 * a document runs where the export is opened or printed), with local images
 * pointing at their files. Rendered a piece at a time with pauses in between,
 * so a long document never holds the window.
 */
export async function renderBodyForExport(markdown: string, options: ExportRenderOptions = {}): Promise<string> {
  const { onProgress, pause = nextTask } = options;
  const parts: string[] = [];
  for (const piece of renderInPieces(markdown)) {
    parts.push(pointImagesAtFiles(sanitizeRenderedHtml(piece.html)));
    onProgress?.(Math.floor((piece.done / piece.total) * 100));
    await pause();
  }
  return parts.join('');
}

/** The standalone HTML document of a Markdown text, as exported to HTML and printed to PDF. */
export async function exportHtmlDocument(markdown: string, options: ExportRenderOptions = {}): Promise<string> {
  const body = await renderBodyForExport(markdown, options);
  return buildHtmlDocument(body, await stylesNeededBy(body, options.readFont ?? readFontAsDataUrl));
}
