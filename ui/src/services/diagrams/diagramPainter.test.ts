import { afterEach, describe, expect, it, vi } from 'vitest';
import { parseMarkdown } from '../markdown/markdownService';
import { sanitizeRenderedHtml } from '../markdown/sanitize';
import { createDiagramScheduler, DRAWING_CLASS, isInDrawing, paintDiagrams } from './diagramPainter';
import type { DrawDiagram } from './mermaidDrawing';

/** A drawer that draws each source as a text element, fails on "fail", and counts its calls. */
function fakeDrawer() {
  const drawn: string[] = [];
  const draw: DrawDiagram = async (source, theme) => {
    drawn.push(source);
    if (source.includes('fail')) return { error: `Parse error on line 1: ${source}` };
    return { svg: `<svg data-theme="${theme}"><text>${source.trim()}</text></svg>` };
  };
  return { draw, drawn };
}

function shown(markdown: string): HTMLElement {
  const root = document.createElement('div');
  root.innerHTML = sanitizeRenderedHtml(parseMarkdown(markdown));
  return root;
}

const TWO = '```mermaid\ngraph TD\n  A --> B\n```\n\ntext\n\n```mermaid\nfail here\n```\n\n```js\nnot a diagram\n```';

describe('painting diagrams', () => {
  it('draws each diagram block after its source, and shows an error in place of a drawing', async () => {
    const root = shown(TWO);
    const { draw, drawn } = fakeDrawer();
    await paintDiagrams(root, { draw, theme: 'default' });
    expect(drawn).toEqual(['graph TD\n  A --> B\n', 'fail here\n']);
    const [first, second] = root.querySelectorAll('pre');
    expect(first.classList.contains('drawn')).toBe(true);
    expect(first.querySelector(`.${DRAWING_CLASS} svg text`)?.textContent).toBe('graph TD\n  A --> B');
    expect(first.querySelector('code')?.textContent).toBe('graph TD\n  A --> B\n');
    expect(second.classList.contains('drawn')).toBe(false);
    expect(second.querySelector('.diagram-error')?.textContent).toBe('Parse error on line 1: fail here\n');
    expect(root.querySelectorAll(`.${DRAWING_CLASS}`)).toHaveLength(2);
  });

  it('draws again only what changed: its source or the colours', async () => {
    const root = shown(TWO);
    const { draw, drawn } = fakeDrawer();
    await paintDiagrams(root, { draw, theme: 'default' });
    await paintDiagrams(root, { draw, theme: 'default' });
    expect(drawn).toHaveLength(2);
    root.querySelector('code')!.textContent = 'graph LR\n  A --> C\n';
    await paintDiagrams(root, { draw, theme: 'default' });
    expect(drawn.slice(2)).toEqual(['graph LR\n  A --> C\n']);
    expect(root.querySelectorAll(`pre .${DRAWING_CLASS}`)).toHaveLength(2);
    await paintDiagrams(root, { draw, theme: 'dark' });
    expect(drawn).toHaveLength(5);
    expect(root.querySelector('svg')?.getAttribute('data-theme')).toBe('dark');
  });

  it('leaves a block edited while it was drawn for the next pass', async () => {
    const root = shown('```mermaid\ngraph TD\n```');
    const code = root.querySelector('code')!;
    const draw: DrawDiagram = async (source) => {
      code.textContent = 'graph LR\n';
      return { svg: `<svg><text>${source}</text></svg>` };
    };
    await paintDiagrams(root, { draw, theme: 'default' });
    expect(root.querySelector(`.${DRAWING_CLASS}`)).toBeNull();
  });

  it('knows the drawing as the page\'s own', async () => {
    const root = shown(TWO);
    await paintDiagrams(root, { draw: fakeDrawer().draw, theme: 'default' });
    expect(isInDrawing(root.querySelector('svg text')!.firstChild)).toBe(true);
    expect(isInDrawing(root.querySelector('code')!.firstChild)).toBe(false);
  });
});

describe('the scheduler', () => {
  afterEach(() => vi.useRealTimers());

  it('draws once the changes pause, and not at all without diagrams', async () => {
    vi.useFakeTimers();
    const root = shown(TWO);
    const { draw, drawn } = fakeDrawer();
    const scheduler = createDiagramScheduler(root, { draw, theme: 'default', pause: 300 });
    scheduler.schedule();
    await vi.advanceTimersByTimeAsync(200);
    scheduler.schedule();
    await vi.advanceTimersByTimeAsync(200);
    expect(drawn).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(200);
    expect(drawn).toHaveLength(2);

    const plain = shown('no diagrams here');
    const none = fakeDrawer();
    createDiagramScheduler(plain, { draw: none.draw, pause: 10 }).schedule();
    await vi.advanceTimersByTimeAsync(50);
    expect(none.drawn).toHaveLength(0);
  });

  it('draws nothing once closed', async () => {
    vi.useFakeTimers();
    const { draw, drawn } = fakeDrawer();
    const scheduler = createDiagramScheduler(shown(TWO), { draw, pause: 10 });
    scheduler.schedule();
    scheduler.close();
    await vi.advanceTimersByTimeAsync(50);
    expect(drawn).toHaveLength(0);
  });
});
