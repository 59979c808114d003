import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useEditorStore } from '../stores/editorStore';
import { AppFrame } from './frame/AppFrame';
import { inAct, renderWithServices, settle, settlePreview } from './testHarness';

const DOCUMENT = [
  '# Intro',
  '',
  '[beside](other.md) [up](../b.md#part) [web](https://example.org/) [mail](mailto:me@example.org)',
  '[pdf](report.pdf) [back to intro](#intro) [missing anchor](#nowhere) <a href="other.md" target="_self">raw</a>',
].join('\n');

let frame: ReturnType<typeof renderWithServices>;
let scrolled: Element[];

beforeEach(async () => {
  scrolled = [];
  // jsdom lays nothing out and has no scrolling.
  Element.prototype.scrollIntoView = function (this: Element) {
    scrolled.push(this);
  };
  frame = renderWithServices(<AppFrame />, {
    '/docs/notes/a.md': DOCUMENT,
    '/docs/notes/other.md': 'other',
    '/docs/b.md': 'b',
  });
  await frame.emit('open-file-from-args', '/docs/notes/a.md');
  await settle();
  inAct(() => useEditorStore.getState().setViewMode('split'));
  await settlePreview();
});
afterEach(() => frame.unmount());

const preview = () => frame.query('.split-preview .markdown-body')!;
const link = (text: string) => [...preview().querySelectorAll('a')].find((a) => a.textContent === text)!;
const tabs = () => [...document.querySelectorAll('[role="tab"] .tab-name')].map((tab) => tab.textContent);
const activeName = () => useEditorStore.getState().files.find((file) => file.id === useEditorStore.getState().activeFileId)?.name;

/** Clicks as a user does; true when the page's own handling was let through (the browser would follow the link). */
function clickLink(element: Element): boolean {
  let followed = false;
  act(() => {
    followed = element.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
  });
  return followed;
}

describe('links in the split preview', () => {
  it('open a Markdown file beside the document, or one folder up, in a tab', async () => {
    expect(clickLink(link('beside'))).toBe(false);
    await settle();
    expect(tabs()).toEqual(['a.md', 'other.md']);
    expect(activeName()).toBe('other.md');

    inAct(() => useEditorStore.getState().setActiveFile(useEditorStore.getState().files[0].id));
    await settlePreview();
    expect(clickLink(link('up'))).toBe(false);
    await settle();
    expect(tabs()).toEqual(['a.md', 'other.md', 'b.md']);

    inAct(() => useEditorStore.getState().setActiveFile(useEditorStore.getState().files[0].id));
    await settlePreview();
    expect(clickLink(link('raw'))).toBe(false);
    await settle();
    expect(tabs()).toEqual(['a.md', 'other.md', 'b.md']);
    expect(activeName()).toBe('other.md');
  });

  it('leave web and mail links to the shell, in a new window so the page stays', () => {
    for (const text of ['web', 'mail']) {
      expect(link(text).getAttribute('target')).toBe('_blank');
      expect(link(text).getAttribute('rel')).toBe('noopener noreferrer');
      expect(clickLink(link(text))).toBe(true);
    }
    expect(tabs()).toEqual(['a.md']);
  });

  it('scroll to the heading of an anchor, and do nothing for other links', async () => {
    expect(clickLink(link('back to intro'))).toBe(false);
    expect(scrolled).toEqual([preview().querySelector('h1')]);

    for (const text of ['missing anchor', 'pdf']) expect(clickLink(link(text))).toBe(false);
    await settle();
    expect(scrolled).toHaveLength(1);
    expect(tabs()).toEqual(['a.md']);
    expect(link('raw').hasAttribute('target')).toBe(false);
  });

  it('of a document that has no file yet stay where they are', async () => {
    const draft = useEditorStore.getState().files[0];
    inAct(() => useEditorStore.getState().updateFile(draft.id, { path: '' }));
    expect(clickLink(link('beside'))).toBe(false);
    await settle();
    expect(tabs()).toEqual(['a.md']);
    expect(preview().hasAttribute('data-document-path')).toBe(false);
  });
});

describe('links outside rendered documents', () => {
  it('are none of this handling\'s business', () => {
    const outside = document.createElement('a');
    outside.href = 'other.md';
    document.body.append(outside);
    // Runs after the document's listeners: sees what they did, then keeps jsdom from navigating.
    let preventedBefore: boolean | undefined;
    const lastInLine = (event: Event) => {
      preventedBefore = event.defaultPrevented;
      event.preventDefault();
    };
    window.addEventListener('click', lastInLine);
    clickLink(outside);
    window.removeEventListener('click', lastInLine);
    outside.remove();
    expect(preventedBefore).toBe(false);
    expect(tabs()).toEqual(['a.md']);
  });
});
