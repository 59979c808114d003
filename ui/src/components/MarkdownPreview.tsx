import { useLayoutEffect, useMemo, useRef } from 'react';
import { parseMarkdown } from '../services/markdown/markdownService';
import { setRenderedHtml } from '../services/markdown/sanitize';
import { addLanguageLabels } from './languageLabels';

interface MarkdownPreviewProps {
  content: string;
  /** The file of the document shown: its relative images and links are taken from its folder. */
  documentPath?: string;
  className?: string;
}

/** Shows a Markdown text rendered, inside a "markdown-body" container. */
export function MarkdownPreview({ content, documentPath = '', className }: MarkdownPreviewProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const html = useMemo(() => parseMarkdown(content, documentPath), [content, documentPath]);

  useLayoutEffect(() => {
    const container = containerRef.current;
    if (!container) return;
    setRenderedHtml(container, html, documentPath);
    addLanguageLabels(container);
  }, [html, documentPath]);

  return (
    <div
      ref={containerRef}
      className={className ? `markdown-body ${className}` : 'markdown-body'}
      // Read by the frame's link handling (followRenderedLinks).
      data-document-path={documentPath || undefined}
    />
  );
}
