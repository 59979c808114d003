import { describe, expect, it, vi } from 'vitest';
import { parseMarkdown, renderInPieces } from '../markdown/markdownService';
import { exportHtmlDocument, renderBodyForExport } from './exportRendering';
import type { DrawDiagram } from '../diagrams/mermaidDrawing';
import { buildHtmlDocument } from './htmlDocument';

const SECTION = (i: number) => `## Section ${i}

Text with **bold**, a footnote[^${i}] and $x_${i}^2$.

- item
  - nested
- [ ] task

> quoted
> twice

| a | b |
|---|:-:|
| ${i} | y |

\`\`\`js
const n = ${i};
\`\`\`

$$
\\sum_{k=1}^{${i}} k
$$

1. one
2. two

[^${i}]: Note ${i}.
`;
const LONG = Array.from({ length: 30 }, (_, i) => SECTION(i)).join('\n');

const immediately = () => Promise.resolve();
const fakeFont = vi.fn(async (url: string) => `data:font/woff2;base64,${btoa(url)}`);

describe('rendering for export', () => {
  it.each([1, 7, 500])('gives the preview rendering exactly, in pieces of about %i tokens', (size) => {
    const pieces = [...renderInPieces(LONG, '', size)];
    expect(pieces.map((piece) => piece.html).join('')).toBe(parseMarkdown(LONG));
    expect(pieces.at(-1)).toMatchObject({ done: pieces[0].total });
    if (size < 500) expect(pieces.length).toBeGreaterThan(30);
  });

  it('reports progress and lets the page breathe between pieces', async () => {
    const percents: number[] = [];
    const pause = vi.fn(immediately);
    const document = Array.from({ length: 3 }, (_, i) => SECTION(i)).join('\n');
    await renderBodyForExport(document, {
      onProgress: (percent) => percents.push(percent),
      pause,
      tokensPerPiece: 40,
      workBetweenPauses: 0,
    });
    expect(percents.length).toBeGreaterThan(2);
    expect(percents).toEqual([...percents].sort((a, b) => a - b));
    expect(percents.at(-1)).toBe(100);
    expect(pause).toHaveBeenCalledTimes(percents.length);
  });

  it.each([
    ['/home/ann/notes/doc.md', ['file:///home/ann/pics/a%20cat.png', 'file:///home/ann/notes/img/b.png', 'https://example.org/c.png', 'file:///home/ann/notes/x.png']],
    ['', ['file:///home/ann/pics/a%20cat.png', 'img/b.png', 'https://example.org/c.png', 'x.png']],
  ])('sanitises, and points local images at their files, for a document at %j', async (documentPath, sources) => {
    const body = await renderBodyForExport(
      [
        '![abs](/home/ann/pics/a%20cat.png) ![rel](img/b.png) ![web](https://example.org/c.png)',
        '',
        '<img src="x.png" onerror="alert(1)"><script>alert(2)</script>',
      ].join('\n'),
      { documentPath, pause: immediately },
    );
    const page = document.createElement('div');
    page.innerHTML = body;
    expect([...page.querySelectorAll('img')].map((image) => image.getAttribute('src'))).toEqual(sources);
    expect(body).not.toMatch(/onerror|<script|alert\(2\)/);
  });

  it('keeps links within the document pointing at their targets', async () => {
    const body = await renderBodyForExport('# Intro\n\nSee [the start](#intro) and a note[^1].\n\n[^1]: The note.', {
      pause: immediately,
    });
    const page = document.createElement('div');
    page.innerHTML = body;
    const links = [...page.querySelectorAll('a[href^="#"]')].map((link) => link.getAttribute('href')!.slice(1));
    expect(links.length).toBeGreaterThanOrEqual(3);
    for (const id of links) expect(page.querySelector(`[id="${id}"]`), id).not.toBeNull();
  });
});

describe('exported document', () => {
  it('carries the formula style sheet with every font inside, in woff2 only', async () => {
    const html = await exportHtmlDocument('Euler: $e^{i\\pi} + 1 = 0$', { pause: immediately, readFont: fakeFont });
    const extra = html.split('<style>')[2];
    expect(extra).toContain('.katex');
    expect(fakeFont).toHaveBeenCalledTimes(20);
    expect(extra.match(/url\(data:font\/woff2;base64,/g)).toHaveLength(20);
    expect(extra).not.toMatch(/url\(fonts\/|\.ttf|\.woff\)|format\("woff"\)/);
    expect(html).not.toContain('.hljs');
  });

  it('carries the code colours for highlighted code', async () => {
    const html = await exportHtmlDocument('```python\nprint(1)\n```', { pause: immediately, readFont: fakeFont });
    expect(html).toContain('<pre class="hljs">');
    expect(html).toMatch(/\.hljs-keyword\s*[,{]/);
    expect(html).not.toContain('.katex');
  });

  it('adds nothing to the fixed template when nothing needs it', async () => {
    const markdown = 'Plain *text* with a [link](https://example.org).';
    const html = await exportHtmlDocument(markdown, { pause: immediately, readFont: fakeFont });
    expect(html).toBe(buildHtmlDocument(await renderBodyForExport(markdown, { pause: immediately })));
  });

  it('shows the heading marks on hover only, and never prints them', async () => {
    const html = await exportHtmlDocument('# Title', { pause: immediately, readFont: fakeFont });
    expect(html).toContain('class="header-anchor"');
    expect(html).toContain('@media print { .header-anchor { display: none; } }');
  });

  it('draws callouts in their colours, and diagrams in place of their source or with their error', async () => {
    const markdown = '> [!WARNING]\n> Mind the step.\n\n```mermaid\ngraph TD\n  A --> B\n```\n\n```mermaid\nnot a diagram\n```';
    const drawDiagram: DrawDiagram = async (source, theme) =>
      source.startsWith('graph') ? { svg: `<svg class="${theme}"><text>drawn</text></svg>` } : { error: 'No diagram type detected' };
    const html = await exportHtmlDocument(markdown, { pause: immediately, readFont: fakeFont, drawDiagram });
    const page = new DOMParser().parseFromString(html, 'text/html');
    expect(page.querySelector('blockquote.markdown-alert-warning .markdown-alert-title')?.textContent).toBe('Warning');
    const [drawn, failed] = page.querySelectorAll('pre.diagram');
    expect(drawn.classList.contains('drawn')).toBe(true);
    // Printed on paper: the light colours, whatever the program's theme.
    expect(drawn.querySelector('.diagram-drawing svg.default text')?.textContent).toBe('drawn');
    expect(failed.classList.contains('drawn')).toBe(false);
    expect(failed.querySelector('.diagram-error')?.textContent).toBe('No diagram type detected');
    const styles = [...page.querySelectorAll('style')].map((style) => style.textContent).join('\n');
    expect(styles).toContain('.markdown-alert-warning');
    expect(styles).toMatch(/pre\.diagram\.drawn[^{]*> code\s*\{\s*display: none/);
  });
});
