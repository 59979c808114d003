import { useLayoutEffect, useMemo, useRef } from 'react';
import { parseMarkdown } from '../services/markdown/markdownService';
import { setRenderedHtml } from '../services/markdown/sanitize';
import { addLanguageLabels } from './languageLabels';

interface MarkdownPreviewProps {
  content: string;
  className?: string;
}

/** Shows a Markdown text rendered, inside a "markdown-body" container. */
export function MarkdownPreview({ content, className }: MarkdownPreviewProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const html = useMemo(() => parseMarkdown(content), [content]);

  useLayoutEffect(() => {
    const container = containerRef.current;
    if (!container) return;
    setRenderedHtml(container, html);
    addLanguageLabels(container);
  }, [html]);

  return <div ref={containerRef} className={className ? `markdown-body ${className}` : 'markdown-body'} />;
}
