import type { RenderPatch, RenderRequest } from '../../services/markdown/blockRendering';
import { workerSource, type PatchHandler, type PieceSource } from '../../services/markdown/pieceSources';
import { createPreviewPatcher } from './previewPatcher';

export type PieceSourceFactory = (onPatch: PatchHandler) => PieceSource;

const sameRequest = (a: RenderRequest | null, b: RenderRequest) => a?.text === b.text && a.documentPath === b.documentPath;

/**
 * A container that follows a text as it changes, rendered away from the
 * typing: one text is rendered at a time, and a text that arrives meanwhile
 * waits, replaced by any newer one, so the preview never falls behind by
 * more than one rendering and always ends with the latest text.
 */
export function createLivePreview(container: HTMLElement, connect: PieceSourceFactory = workerSource) {
  const patcher = createPreviewPatcher(container);
  /** What to render next, read only when its turn comes. */
  let waiting: (() => RenderRequest) | null = null;
  let rendering: RenderRequest | null = null;
  let shown: RenderRequest | null = null;
  let afterShown: (() => void)[] = [];

  const source = connect((patch: RenderPatch) => {
    const done = rendering!;
    patcher.apply(patch, done.documentPath);
    shown = done;
    rendering = null;
    if (waiting !== null) send(waiting);
    if (rendering) return;
    const callbacks = afterShown;
    afterShown = [];
    callbacks.forEach((callback) => callback());
  });

  function send(read: () => RenderRequest): void {
    waiting = null;
    const request = read();
    if (sameRequest(shown, request)) return;
    rendering = request;
    source.render(request);
  }

  return {
    /** Shows what `read` gives once it is rendered; `read` is called when a rendering can start. */
    show(read: () => RenderRequest): void {
      if (rendering) waiting = read;
      else send(read);
    },
    /** Runs `callback` once the latest text is on the page (at once when it already is). */
    whenShown(callback: () => void): void {
      if (rendering) afterShown.push(callback);
      else callback();
    },
    close(): void {
      source.close();
      patcher.close();
      afterShown = [];
    },
  };
}

export type LivePreview = ReturnType<typeof createLivePreview>;
