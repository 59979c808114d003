import { describe, expect, it } from 'vitest';
import { createRenderMessages, createRenderRequests } from './renderMessages';

describe('the texts posted to the preview worker', () => {
  it('arrive as they were sent, only the first one whole', () => {
    const long = Array.from({ length: 2000 }, (_, i) => `Line ${i} of the text.`).join('\n');
    const texts = [long, long.replace('Line 1000', 'Line 1000x'), long.replace('Line 1000', 'Line 1000xy'), 'short', '', long];
    const messageOf = createRenderMessages();
    const requestOf = createRenderRequests();
    const messages = texts.map((text, i) => messageOf({ text, documentPath: `/d/${i}.md` }));
    expect(messages.map((message) => requestOf(structuredClone(message)))).toEqual(
      texts.map((text, i) => ({ text, documentPath: `/d/${i}.md` })),
    );
    expect(messages[0]).toEqual({ documentPath: '/d/0.md', text: long });
    // A key typed in a long text posts that key alone.
    expect(messages[2]).toEqual({ documentPath: '/d/2.md', edit: { from: long.indexOf('Line 1000') + 10, to: long.indexOf('Line 1000') + 10, insert: 'y' } });
  });
});
