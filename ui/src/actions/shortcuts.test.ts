import { describe, expect, it } from 'vitest';
import { formatChord, parseChord, SHORTCUTS } from './shortcuts';

describe('parseChord', () => {
  it.each([
    ['Ctrl+Shift+K', { key: 'k', code: 'KeyK', ctrl: true, shift: true, alt: false, meta: false }],
    ['F8', { key: 'f8', code: null, ctrl: false, shift: false, alt: false, meta: false }],
    ['Ctrl+\\', { key: '\\', code: 'Backslash', ctrl: true, shift: false, alt: false, meta: false }],
    ['Ctrl++', { key: '+', code: null, ctrl: true, shift: false, alt: false, meta: false }],
    ['Alt+Cmd+-', { key: '-', code: 'Minus', ctrl: false, shift: false, alt: true, meta: true }],
    ['Meta+Q', { key: 'q', code: 'KeyQ', ctrl: false, shift: false, alt: false, meta: true }],
    ['Ctrl+Shift+[', { key: '[', code: 'BracketLeft', ctrl: true, shift: true, alt: false, meta: false }],
    ['Ctrl+0', { key: '0', code: 'Digit0', ctrl: true, shift: false, alt: false, meta: false }],
    ['Ctrl+`', { key: '`', code: 'Backquote', ctrl: true, shift: false, alt: false, meta: false }],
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
