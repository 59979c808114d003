import { describe, expect, it } from 'vitest';
import { parseMarkdown } from './markdownService';
import { htmlToElement } from './testDom';

describe('code blocks', () => {
  it('colours a known language inside pre.hljs > code, with no language class', () => {
    const root = htmlToElement(parseMarkdown('```js\nconst a = 1;\n```\n'));
    const code = root.querySelector('pre.hljs > code')!;
    expect(code.className).toBe('');
    expect(code.querySelector('.hljs-keyword')?.textContent).toBe('const');
    expect(code.textContent).toBe('const a = 1;\n');
  });

  it.each([
    { name: 'an unknown language', info: 'nosuchlanguage' },
    { name: 'a language alias for plain text', info: 'text' },
    { name: 'no language', info: '' },
  ])('writes escaped text for $name', ({ info }) => {
    const html = parseMarkdown(`\`\`\`${info}\n<script>alert("x")</script> & more\n\`\`\`\n`);
    expect(html).toBe(
      '<pre class="hljs"><code>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; more\n</code></pre>\n',
    );
  });

  it('uses only the first word of the info string as the language', () => {
    const root = htmlToElement(parseMarkdown('```python title="x"\ndef f(): pass\n```\n'));
    expect(root.querySelector('pre.hljs .hljs-keyword')?.textContent).toBe('def');
  });

  it('leaves indented code to markdown-it', () => {
    expect(parseMarkdown('    Name  Age\n    Tom  20\n')).toBe('<pre><code>Name  Age\nTom  20\n</code></pre>\n');
  });
});
