import { describe, expect, it } from 'vitest';
import { createRenderMessages, createRenderRequests } from './renderMessages';
import { applyEdit, editBetween } from './textEdits';

const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

describe('the edit between two texts', () => {
  it.each([
    ['a letter typed in the middle', 'one two', 'one Xtwo', { start: 4, removed: 0, inserted: 'X' }],
    ['a letter typed at the end', 'one', 'one!', { start: 3, removed: 0, inserted: '!' }],
    ['a letter typed at the start', 'one', '!one', { start: 0, removed: 0, inserted: '!' }],
    ['words deleted at the end', 'keep this, drop that', 'keep this', { start: 9, removed: 11, inserted: '' }],
    ['everything replaced', 'abc', 'xyz', { start: 0, removed: 3, inserted: 'xyz' }],
    ['a repeated letter doubled', 'aaa', 'aaaa', { start: 3, removed: 0, inserted: 'a' }],
    ['from nothing', '', 'text', { start: 0, removed: 0, inserted: 'text' }],
    ['to nothing', 'text', '', { start: 0, removed: 4, inserted: '' }],
    ['no change', 'same', 'same', { start: 4, removed: 0, inserted: '' }],
    // 😀 and 😁 share their first code unit, 🙂 and 😂 their second: the edit takes whole characters.
    ['an emoji changed after its shared first half', 'a😀b', 'a😁b', { start: 1, removed: 2, inserted: '😁' }],
    ['an emoji changed before its shared second half', 'a😂b', 'a🙂b', { start: 1, removed: 2, inserted: '🙂' }],
  ])('%s', (_, before, after, edit) => {
    expect(editBetween(before, after)).toEqual(edit);
    expect(applyEdit(before, edit)).toBe(after);
  });

  it.each([0, 1, 1023, 1024, 1025, 2047, 2048, 2999, 3000])('a letter typed at %i in a long run of one letter', (at) => {
    const before = 'a'.repeat(3000);
    const after = `${before.slice(0, at)}b${before.slice(at)}`;
    expect(editBetween(before, after)).toEqual({ start: at, removed: 0, inserted: 'b' });
    expect(editBetween(after, before)).toEqual({ start: at, removed: 1, inserted: '' });
  });

  it('never cuts a character in two, so a posted edit stays well-formed text', () => {
    const texts = ['😀😁😂', '😀😂', '😁😁😂', 'x😀', '😀', '', '🙂😂x'];
    for (const before of texts) {
      for (const after of texts) {
        const edit = editBetween(before, after);
        expect(edit.inserted).not.toMatch(LONE_SURROGATE);
        expect(before.slice(edit.start, edit.start + edit.removed)).not.toMatch(LONE_SURROGATE);
        expect(applyEdit(before, edit)).toBe(after);
      }
    }
  });
});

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
    expect(messages[2]).toEqual({ documentPath: '/d/2.md', edit: { start: long.indexOf('Line 1000') + 10, removed: 0, inserted: 'y' } });
  });
});
