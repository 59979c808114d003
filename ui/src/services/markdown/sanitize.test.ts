import { describe, expect, it } from 'vitest';
import { parseMarkdown } from './markdownService';
import { DOCUMENT_ID_PREFIX, findDocumentAnchor, sanitizeRenderedHtml } from './sanitize';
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
    // The only changes: ids get their prefix, and the web link opens in a new window.
    for (const element of rawDom.querySelectorAll('[id]')) element.id = DOCUMENT_ID_PREFIX + element.id;
    for (const link of rawDom.querySelectorAll('a[href^="https:"]')) {
      link.setAttribute('target', '_blank');
      link.setAttribute('rel', 'noopener noreferrer');
    }
    expect(withSortedAttributes(clean)).toBe(withSortedAttributes(rawDom));
  });
});

/** The HTML with each element's attributes in name order: re-adding an id moves it last. */
function withSortedAttributes(root: Element): string {
  for (const element of root.querySelectorAll('*')) {
    const attributes = [...element.attributes].map(({ name, value }) => [name, value]).sort(([a], [b]) => a.localeCompare(b));
    for (const [name] of attributes) element.removeAttribute(name);
    for (const [name, value] of attributes) element.setAttribute(name, value);
  }
  return root.innerHTML;
}

describe('a document cannot restyle the program', () => {
  it.each([
    ['after a paragraph', '<p>x</p><style>.toolbar { display: none }</style>'],
    ['as the first element', '<style>.toolbar { display: none }</style><p>x</p>'],
    ['inside an SVG drawing', '<svg><style>.toolbar { display: none }</style><circle r="1"/></svg>'],
    ['inside SVG inside HTML', '<div><svg><g><style>* { color: transparent }</style></g></svg></div>'],
    ['inside MathML', '<math><mi><style>* { color: transparent }</style></mi></math>'],
    ['in a foreign object', '<svg><foreignObject><style>body { display: none }</style></foreignObject></svg>'],
  ])('style sheets go: %s', (_, html) => {
    const clean = htmlToElement(sanitizeRenderedHtml(parseMarkdown(html)));
    expect(clean.querySelector('style')).toBeNull();
    expect(clean.innerHTML).not.toContain('display: none');
    expect(clean.innerHTML).not.toContain('transparent');
  });

  it('keeps style attributes, which reach only their own element', () => {
    const clean = htmlToElement(sanitizeRenderedHtml('<p style="color: red">x</p>'));
    expect(clean.querySelector('p')?.getAttribute('style')).toBe('color: red');
  });
});

/** Every way left in sanitised HTML for the page to fetch a file other than an img element's own src. */
function fetches(html: string): string[] {
  const root = htmlToElement(html);
  const found = [...root.querySelectorAll('source, track')].map((element) => `<${element.localName}>`);
  for (const element of root.querySelectorAll('*')) {
    for (const { name, value } of element.attributes) {
      const address = ['srcset', 'poster', 'background', 'lowsrc', 'dynsrc'].includes(name) ||
        (name === 'src' && element.localName !== 'img') ||
        ((name === 'href' || name === 'xlink:href') && element.localName !== 'a' && !value.startsWith('#')) ||
        /url\s*\(\s*(?!['"]?#)|image-set|cross-fade|\\/i.test(name === 'style' || value.includes('(') ? value : '');
      if (address) found.push(`${element.localName}[${name}=${value}]`);
    }
  }
  return found;
}

// A hostile document reaching a local file in the exported HTML and the printed PDF.
const FETCHING_HTML = [
  '<div style="background-image:url(/home/me/.ssh/id_rsa.png)">x</div>',
  '<p style="background: URL( \'file:///etc/passwd\' )">x</p>',
  '<p style="background-image: image-set(\'/home/me/secret.png\' 1x)">x</p>',
  '<p style="background-image: u\\72l(/home/me/secret.png)">x</p>',
  '<p style="list-style: cross-fade(\'a.png\', \'b.png\', 50%)">x</p>',
  '<img src="ok.png" srcset="/home/me/secret.png 2x">',
  '<video poster="/home/me/secret.png"></video>',
  '<video src="/home/me/secret.mp4"></video>',
  '<audio src="file:///home/me/voice.ogg"></audio>',
  '<picture><source srcset="/home/me/secret.png"><img src="ok.png"></picture>',
  '<video><source src="/home/me/secret.mp4"><track src="/home/me/subtitles.vtt"></video>',
  '<table background="/home/me/secret.png"><tr><td>x</td></tr></table>',
  '<svg><image href="/home/me/secret.png"/></svg>',
  '<svg><image xlink:href="file:///home/me/secret.png"/></svg>',
  '<svg><filter id="f"><feImage href="/home/me/secret.png"/></filter></svg>',
  '<svg><rect fill="url(/home/me/pattern.svg#p)" width="9" height="9"/></svg>',
  '<svg><rect filter="url(\'file:///home/me/f.svg#f\')" width="9" height="9"/></svg>',
];

describe('a document loads nothing by itself', () => {
  it.each(FETCHING_HTML)('%s', (html) => {
    const raw = parseMarkdown(html);
    expect(fetches(raw)).not.toEqual([]);
    expect(fetches(sanitizeRenderedHtml(raw))).toEqual([]);
  });

  it('keeps the styles that fetch nothing, and the img element with its own src', () => {
    const clean = htmlToElement(sanitizeRenderedHtml(
      '<p style="color: rgb(1, 2, 3); margin-left: calc(1em + 2px)">x</p><picture><source srcset="a.png"><img src="https://example.org/a.png"></picture>',
    ));
    expect(clean.querySelector('p')?.getAttribute('style')).toBe('color: rgb(1, 2, 3); margin-left: calc(1em + 2px)');
    expect(clean.querySelector('img')?.getAttribute('src')).toBe('https://example.org/a.png');
  });
});

describe('ids a document makes', () => {
  const idsOf = (html: string) => [...htmlToElement(html).querySelectorAll('[id]')].map((element) => element.id);

  it.each([
    ['a heading "Portal root"', '# Portal root', ['user-content-portal-root']],
    ['a heading "Root"', '# Root', ['user-content-root']],
    ['raw HTML taking the program\'s ids', '<div id="portal-root">x</div><span id="root">y</span>', ['user-content-portal-root', 'user-content-root']],
    ['footnotes', 'a[^1]\n\n[^1]: note', ['user-content-fnref1', 'user-content-fn1']],
    ['an id already carrying the prefix (as written for other sites)', '<p id="user-content-x">x</p>', ['user-content-x']],
  ])('%s are prefixed', (_, markdown, ids) => {
    expect(idsOf(sanitizeRenderedHtml(parseMarkdown(markdown)))).toEqual(ids);
  });

  it('never equal an id of the program, whatever the document', () => {
    document.body.insertAdjacentHTML('beforeend', '<div id="portal-root"></div>');
    const portal = document.getElementById('portal-root');
    const container = document.createElement('div');
    container.innerHTML = sanitizeRenderedHtml(parseMarkdown('# Portal root\n\n<p id="portal-root">x</p>'));
    document.body.prepend(container);
    expect(document.getElementById('portal-root')).toBe(portal);
    container.remove();
    portal?.remove();
  });

  it('keep the references inside the document working', () => {
    const html = [
      '<svg><defs><linearGradient id="g"></linearGradient><linearGradient href="#g"></linearGradient>',
      '<path id="dot" d="M0 0"/></defs><rect fill="url(#g)" clip-path="url(\'#g\')"/>',
      '<text><textPath xlink:href="#dot">x</textPath></text></svg>',
      '<label for="box">x</label><p aria-describedby="a user-content-b">y</p><a href="#dot">link</a>',
    ].join('');
    const clean = htmlToElement(sanitizeRenderedHtml(html));
    expect(clean.querySelector('rect')?.getAttribute('fill')).toBe('url(#user-content-g)');
    expect(clean.querySelector('rect')?.getAttribute('clip-path')).toBe("url('#user-content-g')");
    expect(clean.querySelectorAll('linearGradient')[1]?.getAttribute('href')).toBe('#user-content-g');
    expect(clean.querySelector('textPath')?.getAttribute('xlink:href')).toBe('#user-content-dot');
    expect(clean.querySelector('label')?.getAttribute('for')).toBe('user-content-box');
    expect(clean.querySelector('p')?.getAttribute('aria-describedby')).toBe('user-content-a user-content-b');
    expect(clean.querySelector('a')?.getAttribute('href')).toBe('#dot');
  });

  it.each([
    ['#intro', '# Intro', 'H1'],
    ['an escaped non-ASCII heading', '# 中文', 'H1'],
    ['a footnote', 'a[^1]\n\n[^1]: note', 'LI'],
  ])('are found from the anchor a link holds: %s', (_, markdown, tag) => {
    const container = htmlToElement(sanitizeRenderedHtml(parseMarkdown(markdown)));
    const href = container.querySelector('a.header-anchor, a[href^="#fn"]')!.getAttribute('href')!;
    expect(findDocumentAnchor(container, href.slice(1))?.tagName).toBe(tag);
  });

  it('finds an anchor written unescaped, and nothing for an unknown one', () => {
    const container = htmlToElement(sanitizeRenderedHtml('<h2 id="中文">x</h2>'));
    expect(findDocumentAnchor(container, '%E4%B8%AD%E6%96%87')?.tagName).toBe('H2');
    expect(findDocumentAnchor(container, '中文')?.tagName).toBe('H2');
    expect(findDocumentAnchor(container, 'user-content-中文')?.tagName).toBe('H2');
    expect(findDocumentAnchor(container, 'nowhere')).toBeNull();
    expect(findDocumentAnchor(container, '')).toBeNull();
  });
});

describe('links', () => {
  it.each([
    ['https://example.org', '_blank'],
    ['HTTP://example.org', '_blank'],
    ['mailto:me@example.org', '_blank'],
    ['tel:+4912345', '_blank'],
    ['other.md', null],
    ['#intro', null],
  ])('%s opens in a new window: %s', (href, target) => {
    const clean = htmlToElement(sanitizeRenderedHtml(`<a href="${href}" target="_self">x</a>`));
    expect(clean.querySelector('a')?.getAttribute('target')).toBe(target);
  });
});

describe('images of raw HTML', () => {
  const srcOf = (html: string, documentPath: string) =>
    htmlToElement(sanitizeRenderedHtml(html, documentPath)).querySelector('img')?.getAttribute('src');

  it.each([
    ['a relative path, from the document\'s folder', 'images/a.png', '/home/me/notes/a.md', '/home/me/notes/images/a.png'],
    ['one folder up', '../a.png', '/home/me/notes/a.md', '/home/me/a.png'],
    ['an absolute path', '/srv/a.png', '/home/me/notes/a.md', '/srv/a.png'],
    ['a relative path of a document without a file', 'images/a.png', '', 'images/a.png'],
  ])('%s load through the shell', (_, src, documentPath, path) => {
    expect(srcOf(`<img src="${src}">`, documentPath)).toBe(`asset://localhost/${encodeURIComponent(path)}`);
  });

  it.each(['https://example.org/a.png', 'http://127.0.0.1:8080/a.png', 'data:image/png;base64,iVBORw0KGgo='])(
    '%s loads as it is',
    (src) => {
      expect(srcOf(`<img src="${src}">`, '/home/me/a.md')).toBe(src);
    },
  );
});
