import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DOCUMENTS } from '../../testing/markdownSamples';
import { parseMarkdown } from '../../services/markdown/markdownService';
import { createPieceRenderer } from '../../services/markdown/blockRendering';
import { pageSource, type PatchHandler, type PieceSource } from '../../services/markdown/pieceSources';
import { createRenderMessages, createRenderRequests } from '../../services/markdown/renderMessages';
import { createMarkdownRenderer } from '../../services/markdown/renderer';
import { setRenderedHtml } from '../../services/markdown/sanitize';
import { shownHtml } from '../../testing/previewPieces';
import { createLivePreview } from './livePreview';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** What the page shows for a text when the whole rendering is put in at once. */
function wholeRendering(text: string, documentPath = ''): string {
  const container = document.createElement('div');
  setRenderedHtml(container, parseMarkdown(text, documentPath), documentPath);
  return container.innerHTML;
}

const request = (text: string, documentPath = '') => () => ({ text, documentPath });

/** Renders as the preview's worker does: from the messages the page posts, copied as a post copies them. */
function postedEditsSource(onPatch: PatchHandler): PieceSource {
  const messageOf = createRenderMessages();
  const requestOf = createRenderRequests();
  const render = createPieceRenderer(createMarkdownRenderer());
  return {
    render(request) {
      const message = structuredClone(messageOf(request));
      setTimeout(() => onPatch(render(requestOf(message))));
    },
    close() {},
  };
}

function preview(connect: (onPatch: PatchHandler) => PieceSource = pageSource) {
  const container = document.createElement('div');
  const rendered: string[] = [];
  const live = createLivePreview(container, (onPatch: PatchHandler) => {
    const source = connect(onPatch);
    return {
      render: (next: { text: string; documentPath: string }) => (rendered.push(next.text), source.render(next)),
      close: source.close,
    };
  });
  const settle = () => vi.runAllTimers();
  return { container, live, rendered, settle };
}

describe('the live preview', () => {
  it.each([
    ['rendered on the page', pageSource],
    ['rendered from the edits posted to a worker', postedEditsSource],
  ])('ends up exactly as the whole rendering of the latest text, edit after edit (%s)', (_, connect) => {
    const { container, live, settle } = preview(connect);
    const texts = Object.values(DOCUMENTS);
    // Each text, then each text with a block added at the top, a character typed inside and a block removed.
    for (const text of texts) {
      for (const edited of [text, `# New\n\n${text}`, text.replace('a', 'aX'), text.split('\n\n').slice(1).join('\n\n')]) {
        live.show(request(edited));
        settle();
        expect(shownHtml(container)).toBe(wholeRendering(edited));
      }
    }
  });

  it('puts in anew only the pieces that changed', () => {
    const { container, live, settle } = preview();
    live.show(request('# One\n\nfirst paragraph\n\n# Two\n\nsecond'));
    settle();
    const [heading, first, , last] = container.querySelectorAll('h1, p');
    live.show(request('# One\n\nfirst paragraph, typed on\n\n# Two\n\nsecond'));
    settle();
    const after = container.querySelectorAll('h1, p');
    expect([after[0] === heading, after[1] === first, after[3] === last]).toEqual([true, false, true]);
    expect(after[1].textContent).toBe('first paragraph, typed on');
  });

  it('renders one text at a time and skips texts overtaken while waiting', () => {
    const { container, live, rendered, settle } = preview();
    const done = vi.fn();
    live.show(request('a'));
    live.show(request('ab'));
    live.show(request('abc'));
    live.whenShown(done);
    expect(done).not.toHaveBeenCalled();
    settle();
    expect(rendered).toEqual(['a', 'abc']);
    expect(container.textContent).toBe('abc\n');
    expect(done).toHaveBeenCalledTimes(1);
    live.show(request('abc'));
    expect(rendered).toHaveLength(2);
  });

  it('renders the images of a document from its folder, again when the document moves', () => {
    const { container, live, settle } = preview();
    const text = 'intro\n\n![picture](images/a.png)\n\n[link](#intro) and <span id="mine">raw</span>';
    for (const documentPath of ['/notes/first.md', '/elsewhere/renamed.md']) {
      live.show(request(text, documentPath));
      settle();
      expect(shownHtml(container)).toBe(wholeRendering(text, documentPath));
    }
    expect(container.querySelector('img')?.getAttribute('src')).toContain(encodeURIComponent('/elsewhere/images/a.png'));
  });
});
