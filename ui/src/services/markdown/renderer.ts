import MarkdownIt, { type MarkdownIt as Renderer } from 'markdown-it';
import footnote from 'markdown-it-footnote';
import katexSyntax from 'markdown-it-katex';
import taskLists from 'markdown-it-task-lists';
import { calloutMarks, callouts } from './callouts';
import { highlightCodeBlock } from './codeBlock';
import { footnoteTailInLinearTime } from './footnoteTail';
import { formulaRenderers } from './formulas';
import { headingAnchors } from './headingAnchors';
import { localImagesThroughAssetUrls } from './localImages';
import { richMarks } from './richMarks';

/** Everything but the code highlighter; raw HTML is passed through as written. */
export const RENDERER_OPTIONS = {
  html: true,
  xhtmlOut: true,
  breaks: true,
  linkify: true,
  typographer: true,
} as const;

/**
 * Builds the one Markdown renderer of the interface. Raw HTML is passed
 * through here; what reaches the page goes through `sanitizeRenderedHtml`.
 */
export function createMarkdownRenderer(): Renderer {
  const md = new MarkdownIt({ ...RENDERER_OPTIONS, highlight: highlightCodeBlock });
  headingAnchors(md, { placement: 'before', symbol: '#' });
  md.use(footnote);
  footnoteTailInLinearTime(md);
  md.use(taskLists);
  md.use(katexSyntax, { throwOnError: false, errorColor: '#cc0000' });
  formulaRenderers(md);
  localImagesThroughAssetUrls(md);
  callouts(md);
  return md;
}

/** The renderer of the rich editor: the same HTML, with the marks that let edited blocks go back to their Markdown. */
export function createRichRenderer(): Renderer {
  const md = createMarkdownRenderer();
  richMarks(md);
  calloutMarks(md);
  return md;
}
