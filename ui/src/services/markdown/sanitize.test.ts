import { describe, expect, it } from 'vitest';
import { parseMarkdown } from './markdownService';
import { sanitizeRenderedHtml } from './sanitize';
import { htmlToElement } from './testDom';

const FORBIDDEN_ELEMENTS =
  'script, iframe, frame, frameset, object, embed, form, button, select, textarea, meta, base, link, input:not([type=checkbox])';
const URL_ATTRIBUTES = ['href', 'src', 'xlink:href', 'action', 'formaction', 'data', 'srcdoc'];

/** Everything in sanitised HTML that could run code or send the user somewhere else. */
function dangers(html: string): string[] {
  const root = htmlToElement(html);
  const found = [...root.querySelectorAll(FORBIDDEN_ELEMENTS)].map((element) => `<${element.localName}>`);
  for (const element of root.querySelectorAll('*')) {
    for (const { name, value } of element.attributes) {
      if (name.startsWith('on')) found.push(`${element.localName}[${name}]`);
      if (name === 'name') found.push(`${element.localName}[name]`);
      if (URL_ATTRIBUTES.includes(name) && /^\s*(javascript|vbscript|data:text\/html)/i.test(value)) {
        found.push(`${element.localName}[${name}=${value}]`);
      }
      if (URL_ATTRIBUTES.includes(name) && value.startsWith('asset:') && element.localName !== 'img') {
        found.push(`${element.localName}[${name}=asset]`);
      }
    }
  }
  return found;
}

// Raw HTML that the renderer passes through as written.
const HOSTILE_HTML = [
  '<script>window.pwned = 1</script>',
  '<img src="x.png" onerror="window.pwned = 1">',
  '<svg onload="window.pwned = 1"><circle r="1"/></svg>',
  '<svg><script>window.pwned = 1</script></svg>',
  '<details open ontoggle="window.pwned = 1">x</details>',
  '<a href="javascript:window.pwned = 1">click</a>',
  '<a href="JaVaScRiPt:window.pwned = 1">click</a>',
  '<a href="&#106;avascript:window.pwned = 1">click</a>',
  '<a href="  javascript:window.pwned = 1">click</a>',
  '<math><mi xlink:href="javascript:window.pwned = 1">x</mi></math>',
  '<iframe src="https://example.org"></iframe>',
  '<iframe srcdoc="<script>window.pwned = 1</script>"></iframe>',
  '<object data="https://example.org/x.swf"></object>',
  '<embed src="https://example.org/x.swf">',
  '<form action="https://example.org"><input type="text" name="q"><button formaction="javascript:1">go</button></form>',
  '<input type="password" value="">',
  '<select><option>1</option></select><textarea>x</textarea>',
  '<meta http-equiv="refresh" content="0;url=javascript:window.pwned = 1">',
  '<base href="https://example.org/">',
  '<link rel="stylesheet" href="https://example.org/x.css">',
  '<a name="cookie">clobber</a><img name="getElementById" src="x.png">',
  '<a href="asset://localhost/%2Fhome%2Fme%2Fpage.html">local page</a>',
  '<noscript><p title="</noscript><img src=x onerror=window.pwned=1>"></noscript>',
  '<input type="checkbox" onclick="window.pwned = 1">',
  '<div style="color:red" onmouseover="window.pwned = 1">hover</div>',
  '# Heading <img src=x onerror="window.pwned = 1">',
];

// Hostile text in the renderer's own constructs, which must come out inert even before sanitising.
const HOSTILE_MARKDOWN = [
  '$<img src=x onerror="window.pwned = 1">$',
  '$$\n<script>window.pwned = 1</script>\n$$',
  '```\n<script>x</script>  <b>y</b>\n1  2\n```',
  '[link](javascript:window.pwned=1) ![img](javascript:window.pwned=1)',
];

describe('sanitising rendered Markdown', () => {
  it.each(HOSTILE_HTML)('defuses %s', (markdown) => {
    const raw = parseMarkdown(markdown);
    expect(dangers(raw)).not.toEqual([]);
    expect(dangers(sanitizeRenderedHtml(raw))).toEqual([]);
  });

  it.each(HOSTILE_MARKDOWN)('renders %s inert', (markdown) => {
    const raw = parseMarkdown(markdown);
    expect(dangers(raw)).toEqual([]);
    expect(dangers(sanitizeRenderedHtml(raw))).toEqual([]);
  });

  it('leaves every mark of a well-behaved document as rendered', () => {
    const markdown = [
      '# Title',
      '## Title',
      '### 标题 with `code`',
      'Inline $\\sqrt{x^2}$ and $\\overrightarrow{AB}$, a footnote[^n] and https://example.org.',
      '$$',
      '\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}',
      '$$',
      '- [ ] open',
      '- [x] done',
      '```js',
      'const a = "<b>";',
      '```',
      '```',
      'Name  Age',
      '----  ---',
      'Tom  20',
      '```',
      '| A | B |',
      '|---|:-:|',
      '| 1 | 2 |',
      '![local](/home/me/pic.png) ![remote](https://example.org/a.png) ![inline](data:image/png;base64,iVBORw0KGgo=)',
      '<pre><code class="language-rust">fn main() {}</code></pre>',
      '<details><summary>More</summary><p style="color: red">raw <kbd>HTML</kbd></p></details>',
      '',
      '[^n]: The note.',
    ].join('\n');
    const raw = parseMarkdown(markdown);
    const rawDom = htmlToElement(raw);
    const clean = htmlToElement(sanitizeRenderedHtml(raw));
    // Sanity: the sample really contains the marks that other parts of the interface rely on.
    for (const selector of [
      'h1#title > a.header-anchor[aria-hidden=true]',
      'span[data-latex] semantics > annotation',
      'span[data-latex] svg path',
      'div.katex-block[data-latex]',
      'li.task-list-item > input.task-list-item-checkbox[disabled][checked]',
      'pre.hljs > code span.hljs-string',
      'pre.table-code-block > table > tbody > tr > td',
      'img[src^="asset://localhost/"]',
      'img[src^="data:image/png"]',
      'sup.footnote-ref a#fnref1',
      'th[style]',
    ]) {
      expect(rawDom.querySelector(selector), selector).not.toBeNull();
    }
    expect(clean.innerHTML).toBe(rawDom.innerHTML);
  });
});
