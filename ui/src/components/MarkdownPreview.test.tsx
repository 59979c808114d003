import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MarkdownPreview } from './MarkdownPreview';

declare global {
  // Tells React that updates in these tests are wrapped in act().
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}

let host: HTMLDivElement;
let root: Root;

beforeEach(() => {
  globalThis.IS_REACT_ACT_ENVIRONMENT = true;
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

function show(content: string) {
  act(() => root.render(<MarkdownPreview content={content} />));
  return host.querySelector('.markdown-body')!;
}

const RAW_RUST_BLOCK = '<pre><code class="language-rust">fn main() {}</code></pre>';

describe('MarkdownPreview', () => {
  it('labels code blocks whose code names a language, once', () => {
    const body = show(`${RAW_RUST_BLOCK}\n\n\`\`\`js\nlet a;\n\`\`\`\n`);
    const labels = [...body.querySelectorAll<HTMLElement>('.lang-tag')];
    expect(labels.map((label) => label.textContent)).toEqual(['rust']);
    expect(labels[0].parentElement?.style.position).toBe('relative');
    expect(labels[0].style).toMatchObject({ position: 'absolute', top: '8px', right: '8px', fontSize: '12px' });
  });

  it('does not label a block that already has a label', () => {
    const body = show('<pre><code class="language-go">x</code><span class="lang-tag">Go</span></pre>');
    expect([...body.querySelectorAll('.lang-tag')].map((label) => label.textContent)).toEqual(['Go']);
  });

  it('shows the rendered text sanitised, and follows content changes', () => {
    const body = show('# Title\n\n<img src="x.png" onerror="window.pwned = 1"><script>window.pwned = 1</script>');
    expect(body.querySelector('h1#user-content-title')).not.toBeNull();
    expect(body.querySelector('img')?.hasAttribute('onerror')).toBe(false);
    expect(body.querySelector('script')).toBeNull();

    show('$x$');
    expect(body.querySelector('h1')).toBeNull();
    expect(body.querySelector('span[data-latex="x"] .katex')).not.toBeNull();
  });
});
