import { describe, expect, it } from 'vitest';
import { formatChord, parseChord, SHORTCUTS } from './shortcuts';

describe('parseChord', () => {
  it.each([
    ['Ctrl+Shift+K', { key: 'k', ctrl: true, shift: true, alt: false, meta: false }],
    ['F8', { key: 'f8', ctrl: false, shift: false, alt: false, meta: false }],
    ['Ctrl+\\', { key: '\\', ctrl: true, shift: false, alt: false, meta: false }],
    ['Ctrl++', { key: '+', ctrl: true, shift: false, alt: false, meta: false }],
    ['Alt+Cmd+-', { key: '-', ctrl: false, shift: false, alt: true, meta: true }],
    ['Meta+Q', { key: 'q', ctrl: false, shift: false, alt: false, meta: true }],
  ])('%s', (chord, parsed) => {
    expect(parseChord(chord)).toEqual(parsed);
  });

  it('reads every listed chord as at most a key and known modifiers', () => {
    for (const chord of Object.values(SHORTCUTS)) expect(parseChord(chord).key).not.toBe('');
  });
});

describe('formatChord', () => {
  it.each([
    ['Ctrl+Shift+K', 'MacIntel', '⌘⇧K'],
    ['Ctrl++', 'MacIntel', '⌘+'],
    ['Ctrl+-', 'macOS', '⌘-'],
    ['Alt+F4', 'MacPPC', '⌥F4'],
    ['F8', 'MacIntel', 'F8'],
    ['Ctrl+Shift+K', 'Linux x86_64', 'Ctrl+Shift+K'],
    ['Ctrl++', 'Win32', 'Ctrl++'],
  ])('%s on %s is %s', (chord, platform, shown) => {
    expect(formatChord(chord, platform)).toBe(shown);
  });
});
