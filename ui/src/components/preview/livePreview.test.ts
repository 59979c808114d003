import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DOCUMENTS } from '../../testing/markdownSamples';
import { parseMarkdown } from '../../services/markdown/markdownService';
import { pageSource, type PatchHandler } from '../../services/markdown/pieceSources';
import { setRenderedHtml } from '../../services/markdown/sanitize';
import { createLivePreview } from './livePreview';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** What the page shows for a text when the whole rendering is put in at once. */
function wholeRendering(text: string): string {
  const container = document.createElement('div');
  setRenderedHtml(container, parseMarkdown(text));
  return container.innerHTML;
}

function preview() {
  const container = document.createElement('div');
  const rendered: string[] = [];
  const live = createLivePreview(container, (onPatch: PatchHandler) => {
    const source = pageSource(onPatch);
    return { render: (text: string) => (rendered.push(text), source.render(text)), close: source.close };
  });
  const settle = () => vi.runAllTimers();
  return { container, live, rendered, settle };
}

describe('the live preview', () => {
  it('ends up exactly as the whole rendering of the latest text, edit after edit', () => {
    const { container, live, settle } = preview();
    const texts = Object.values(DOCUMENTS);
    // Each text, then each text with a block added at the top, a character typed inside and a block removed.
    for (const text of texts) {
      for (const edited of [text, `# New\n\n${text}`, text.replace('a', 'aX'), text.split('\n\n').slice(1).join('\n\n')]) {
        live.show(() => edited);
        settle();
        expect(container.innerHTML).toBe(wholeRendering(edited));
      }
    }
  });

  it('puts in anew only the pieces that changed', () => {
    const { container, live, settle } = preview();
    live.show(() => '# One\n\nfirst paragraph\n\n# Two\n\nsecond');
    settle();
    const [heading, first, , last] = container.querySelectorAll('h1, p');
    live.show(() => '# One\n\nfirst paragraph, typed on\n\n# Two\n\nsecond');
    settle();
    const after = container.querySelectorAll('h1, p');
    expect([after[0] === heading, after[1] === first, after[3] === last]).toEqual([true, false, true]);
    expect(after[1].textContent).toBe('first paragraph, typed on');
  });

  it('renders one text at a time and skips texts overtaken while waiting', () => {
    const { container, live, rendered, settle } = preview();
    const done = vi.fn();
    live.show(() => 'a');
    live.show(() => 'ab');
    live.show(() => 'abc');
    live.whenShown(done);
    expect(done).not.toHaveBeenCalled();
    settle();
    expect(rendered).toEqual(['a', 'abc']);
    expect(container.textContent).toBe('abc\n');
    expect(done).toHaveBeenCalledTimes(1);
    live.show(() => 'abc');
    expect(rendered).toHaveLength(2);
  });
});
