import { describe, expect, it, vi } from 'vitest';
import { parseMarkdown, renderInPieces } from '../markdown/markdownService';
import { exportHtmlDocument, renderBodyForExport } from './exportRendering';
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
    const pieces = [...renderInPieces(LONG, size)];
    expect(pieces.map((piece) => piece.html).join('')).toBe(parseMarkdown(LONG));
    expect(pieces.at(-1)).toMatchObject({ done: pieces[0].total });
    if (size < 500) expect(pieces.length).toBeGreaterThan(30);
  });

  it('reports progress and lets the page breathe between pieces', async () => {
    const percents: number[] = [];
    const pause = vi.fn(immediately);
    const document = Array.from({ length: 20 }, (_, i) => SECTION(i)).join('\n');
    await renderBodyForExport(document, { onProgress: (percent) => percents.push(percent), pause });
    expect(percents.length).toBeGreaterThan(2);
    expect(percents).toEqual([...percents].sort((a, b) => a - b));
    expect(percents.at(-1)).toBe(100);
    expect(pause).toHaveBeenCalledTimes(percents.length);
  });

  it('sanitises, and points local images at their files', async () => {
    const body = await renderBodyForExport(
      [
        '![abs](/home/ann/pics/a%20cat.png) ![rel](img/b.png) ![web](https://example.org/c.png)',
        '',
        '<img src="x" onerror="alert(1)"><script>alert(2)</script>',
      ].join('\n'),
      { pause: immediately },
    );
    const page = document.createElement('div');
    page.innerHTML = body;
    expect([...page.querySelectorAll('img')].map((image) => [image.alt, image.getAttribute('src')])).toEqual([
      ['abs', 'file:///home/ann/pics/a%20cat.png'],
      ['rel', 'img/b.png'],
      ['web', 'https://example.org/c.png'],
      ['', 'x'],
    ]);
    expect(body).not.toMatch(/onerror|<script|alert\(2\)/);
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
    const html = await exportHtmlDocument('# Plain\n\ntext', { pause: immediately, readFont: fakeFont });
    expect(html).toBe(buildHtmlDocument(parseMarkdown('# Plain\n\ntext')));
  });
});
