import katexStyleSheet from 'katex/dist/katex.min.css?raw';
import codeColours from 'highlight.js/styles/github.css?raw';
import calloutStyle from '../../styles/callouts.css?raw';
import diagramStyle from '../../styles/diagrams.css?raw';
import { bytesToBase64 } from '../native/base64';

/** Where the interface's own copy of each KaTeX font is served, by file name. */
const KATEX_FONTS: Record<string, string> = Object.fromEntries(
  Object.entries(
    import.meta.glob<string>('../../../node_modules/katex/dist/fonts/*.woff2', {
      query: '?url',
      import: 'default',
      eager: true,
    }),
  ).map(([file, url]) => [file.slice(file.lastIndexOf('/') + 1), url]),
);

/** Reads a font the interface serves and gives it as a data address. */
export type FontReader = (url: string) => Promise<string>;

export const readFontAsDataUrl: FontReader = async (url) => {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Failed to read font ${url}: ${response.status}`);
  return `data:font/woff2;base64,${bytesToBase64(new Uint8Array(await response.arrayBuffer()))}`;
};

/**
 * KaTeX's style sheet with its fonts inside, so that formulas look the same
 * wherever the exported file is opened. Only the woff2 forms are kept: every
 * browser that prints or shows the export reads them.
 */
async function selfContainedKatexStyle(readFont: FontReader): Promise<string> {
  const names = [...new Set([...katexStyleSheet.matchAll(/url\(fonts\/([^)]+\.woff2)\)/g)].map((match) => match[1]))];
  const fonts = new Map<string, string>();
  await Promise.all(
    names.map(async (name) => {
      const url = KATEX_FONTS[name];
      if (!url) throw new Error(`KaTeX font ${name} is missing from the interface`);
      fonts.set(name, await readFont(url));
    }),
  );
  return katexStyleSheet
    .replace(/,\s*url\(fonts\/[^)]+\.(?:woff|ttf)\)\s*format\("(?:woff|truetype)"\)/g, '')
    .replace(/url\(fonts\/([^)]+\.woff2)\)/g, (_, name: string) => `url(${fonts.get(name)})`);
}

// Built once per font reader: the fonts do not change while the program runs.
const katexStyles = new WeakMap<FontReader, Promise<string>>();

/** The "#" marks before headings: shown on hover as in the program, never printed. */
const HEADING_MARKS = `.header-anchor { opacity: 0; margin-right: 0.25em; text-decoration: none; }
h1:hover .header-anchor, h2:hover .header-anchor, h3:hover .header-anchor,
h4:hover .header-anchor, h5:hover .header-anchor, h6:hover .header-anchor { opacity: 0.6; }
@media print { .header-anchor { display: none; } }`;

/**
 * The styles a rendered body needs besides the fixed block of the export:
 * formulas their style sheet and fonts (without them each formula shows
 * twice, once as drawn and once as MathML text), code blocks their colours,
 * headings their quiet "#" marks, callouts their colours, diagrams their
 * drawings in place of their source.
 */
export async function stylesNeededBy(body: string, readFont: FontReader = readFontAsDataUrl): Promise<string> {
  const styles: string[] = [];
  if (body.includes('class="katex')) {
    let katexStyle = katexStyles.get(readFont);
    if (!katexStyle) {
      katexStyle = selfContainedKatexStyle(readFont);
      katexStyles.set(readFont, katexStyle);
      // A failed read is tried again at the next export.
      katexStyle.catch(() => katexStyles.delete(readFont));
    }
    styles.push(await katexStyle);
  }
  if (body.includes('class="hljs')) styles.push(codeColours);
  if (body.includes('class="header-anchor"')) styles.push(HEADING_MARKS);
  if (body.includes('markdown-alert')) styles.push(calloutStyle);
  if (body.includes('data-diagram')) styles.push(diagramStyle);
  return styles.join('\n');
}
