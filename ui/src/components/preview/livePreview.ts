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
  let waiting: string | null = null;
  let rendering = false;
  let shown: string | null = null;
  let inFlight: string | null = null;
  let afterShown: (() => void)[] = [];

  const source = connect((patch: RenderPatch) => {
    patcher.apply(patch);
    shown = inFlight;
    rendering = false;
    if (waiting !== null) {
      send(waiting);
      return;
    }
    const callbacks = afterShown;
    afterShown = [];
    callbacks.forEach((callback) => callback());
  });

  function send(text: string): void {
    waiting = null;
    rendering = true;
    inFlight = text;
    source.render(text);
  }

  return {
    /** Shows `text` once it is rendered. */
    show(text: string): void {
      if (rendering) waiting = text === inFlight ? null : text;
      else if (text !== shown) send(text);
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
