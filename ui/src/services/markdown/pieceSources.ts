import { createPieceRenderer, type RenderPatch, type RenderRequest } from './blockRendering';
import { createRenderMessages } from './renderMessages';
import { createMarkdownRenderer } from './renderer';

/** Renders texts into pieces of HTML and hands back, for each text in turn, the patch to the previous one. */
export interface PieceSource {
  render(request: RenderRequest): void;
  close(): void;
}

export type PatchHandler = (patch: RenderPatch) => void;

/** Renders on the page's own thread, a task later, as a worker would answer. */
export function pageSource(onPatch: PatchHandler): PieceSource {
  const render = createPieceRenderer(createMarkdownRenderer());
  let closed = false;
  return {
    render(request) {
      setTimeout(() => {
        if (!closed) onPatch(render(request));
      });
    },
    close() {
      closed = true;
    },
  };
}

/**
 * Renders in a worker of its own. Should the worker fail (to start, or
 * later), rendering goes on in the page, from the latest text and with
 * everything shown replaced.
 */
export function workerSource(onPatch: PatchHandler): PieceSource {
  if (typeof Worker === 'undefined') return pageSource(onPatch);
  let fallback: PieceSource | null = null;
  let latest: RenderRequest | null = null;
  const worker = new Worker(new URL('./previewWorker.ts', import.meta.url), { type: 'module' });
  const messageOf = createRenderMessages();
  worker.onmessage = ({ data }: MessageEvent<RenderPatch>) => onPatch(data);
  worker.onerror = (event) => {
    console.error('[MarkdownPreview] 预览渲染线程出错, 改在页面中渲染:', event.message);
    worker.terminate();
    let first = true;
    fallback = pageSource((patch) => {
      onPatch(first ? { ...patch, replacesAll: true } : patch);
      first = false;
    });
    if (latest !== null) fallback.render(latest);
  };
  return {
    render(request) {
      latest = request;
      if (fallback) fallback.render(request);
      else worker.postMessage(messageOf(request));
    },
    close() {
      worker.terminate();
      fallback?.close();
    },
  };
}
