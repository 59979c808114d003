// The plugins below ship no type declarations; each is a plain markdown-it plugin.
declare module 'markdown-it-footnote' {
  import type { MarkdownIt } from 'markdown-it';
  export default function footnote(md: MarkdownIt): void;
}

declare module 'markdown-it-task-lists' {
  import type { MarkdownIt } from 'markdown-it';
  export default function taskLists(
    md: MarkdownIt,
    options?: { enabled?: boolean; label?: boolean; labelAfter?: boolean },
  ): void;
}

declare module 'markdown-it-katex' {
  import type { MarkdownIt } from 'markdown-it';
  export default function katexSyntax(md: MarkdownIt, options?: { throwOnError?: boolean; errorColor?: string }): void;
}
