import type { RenderPatch } from '../../services/markdown/blockRendering';
import { workerSource, type PatchHandler, type PieceSource } from '../../services/markdown/pieceSources';
import { createPreviewPatcher } from './previewPatcher';

export type PieceSourceFactory = (onPatch: PatchHandler) => PieceSource;

/**
 * A container that follows a text as it changes, rendered away from the
 * typing: one text is rendered at a time, and a text that arrives meanwhile
 * waits, replaced by any newer one, so the preview never falls behind by
 * more than one rendering and always ends with the latest text.
 */
export function createLivePreview(container: HTMLElement, connect: PieceSourceFactory = workerSource) {
  const patcher = createPreviewPatcher(container);
  /** The text to render next, read only when its turn comes. */
  let waiting: (() => string) | null = null;
  let rendering = false;
  let shown: string | null = null;
  let inFlight: string | null = null;
  let afterShown: (() => void)[] = [];

  const source = connect((patch: RenderPatch) => {
    patcher.apply(patch);
    shown = inFlight;
    rendering = false;
    if (waiting !== null) send(waiting);
    if (rendering) return;
    const callbacks = afterShown;
    afterShown = [];
    callbacks.forEach((callback) => callback());
  });

  function send(read: () => string): void {
    waiting = null;
    const text = read();
    if (text === shown) {
      rendering = false;
      return;
    }
    rendering = true;
    inFlight = text;
    source.render(text);
  }

  return {
    /** Shows the text that `read` gives once it is rendered; `read` is called when a rendering can start. */
    show(read: () => string): void {
      if (rendering) waiting = read;
      else send(read);
    },
    /** Runs `callback` once the latest text is on the page (at once when it already is). */
    whenShown(callback: () => void): void {
      if (rendering) afterShown.push(callback);
      else callback();
    },
    shownText: () => shown,
    close(): void {
      source.close();
      afterShown = [];
    },
  };
}

export type LivePreview = ReturnType<typeof createLivePreview>;
