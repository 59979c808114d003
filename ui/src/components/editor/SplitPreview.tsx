import { useLayoutEffect, useRef, type MutableRefObject } from 'react';
import type { RenderRequest } from '../../services/markdown/blockRendering';
import { useEditorStore } from '../../stores/editorStore';
import { useLiveTextStore } from '../../stores/liveTextStore';
import { createLivePreview, type LivePreview } from '../preview/livePreview';
import { DOCUMENT_PATH_ATTRIBUTE } from '../renderedLinks';
import { zoomStyle } from './zoomStyle';

/** What the line jumps need of the preview. */
export interface SplitPreviewHandle {
  scroller: HTMLElement;
  body: HTMLElement;
  live: LivePreview;
}

interface SplitPreviewProps {
  handleRef: MutableRefObject<SplitPreviewHandle | null>;
}

/** The active document's text as the source field holds it, or its text of record without a field. */
export function currentSourceText(): string {
  const live = useLiveTextStore.getState().live;
  if (live) return live.text();
  const { files, activeFileId } = useEditorStore.getState();
  return files.find((file) => file.id === activeFileId)?.content ?? '';
}

const activePath = () => {
  const { files, activeFileId } = useEditorStore.getState();
  return files.find((file) => file.id === activeFileId)?.path ?? '';
};

const currentRequest = (): RenderRequest => ({ text: currentSourceText(), documentPath: activePath() });

/**
 * The rendered text at the right of the split view. It follows every change
 * of the source field, rendered away from the typing; the editor area makes
 * it follow the field's scrolling.
 */
export function SplitPreview({ handleRef }: SplitPreviewProps) {
  const zoom = useEditorStore((state) => state.zoom);
  const documentPath = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId)?.path ?? '');
  const scrollerRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const live = createLivePreview(bodyRef.current!);
    handleRef.current = { scroller: scrollerRef.current!, body: bodyRef.current!, live };
    live.show(currentRequest);
    const stopFollowingField = useLiveTextStore.subscribe(() => live.show(currentRequest));
    // Without a field (nothing typed here), the document's own changes are what there is to follow.
    const stopFollowingDocument = useEditorStore.subscribe((state, previous) => {
      if (state.files !== previous.files || state.activeFileId !== previous.activeFileId) live.show(currentRequest);
    });
    return () => {
      stopFollowingField();
      stopFollowingDocument();
      live.close();
      handleRef.current = null;
    };
  }, [handleRef]);

  return (
    <div className="split-preview" ref={scrollerRef} data-testid="split-preview">
      <div style={zoomStyle(zoom)}>
        <div
          ref={bodyRef}
          className="markdown-body split-preview-body"
          // Read by the frame's link handling: relative links are taken from the document's folder.
          {...{ [DOCUMENT_PATH_ATTRIBUTE]: documentPath || undefined }}
        />
      </div>
    </div>
  );
}
