/** The keyboard chords by action key, as menus show them and the key handler matches them. */
export const SHORTCUTS = {
  NEW_FILE: 'Ctrl+N',
  OPEN_FILE: 'Ctrl+O',
  QUICK_OPEN: 'Ctrl+P',
  SAVE_FILE: 'Ctrl+S',
  SAVE_AS: 'Ctrl+Shift+S',
  REOPEN_CLOSED_TAB: 'Ctrl+Shift+T',
  NEXT_TAB: 'Ctrl+Tab',
  PREVIOUS_TAB: 'Ctrl+Shift+Tab',
  UNDO: 'Ctrl+Z',
  REDO: 'Ctrl+Y',
  CUT: 'Ctrl+X',
  COPY: 'Ctrl+C',
  PASTE: 'Ctrl+V',
  SELECT_ALL: 'Ctrl+A',
  FIND: 'Ctrl+F',
  REPLACE: 'Ctrl+H',
  BOLD: 'Ctrl+B',
  ITALIC: 'Ctrl+I',
  STRIKETHROUGH: 'Ctrl+Shift+X',
  CODE: 'Ctrl+`',
  CODE_BLOCK: 'Ctrl+Shift+K',
  LINK: 'Ctrl+K',
  IMAGE: 'Ctrl+Shift+I',
  HEADING_1: 'Ctrl+1',
  HEADING_2: 'Ctrl+2',
  HEADING_3: 'Ctrl+3',
  HEADING_4: 'Ctrl+4',
  HEADING_5: 'Ctrl+5',
  HEADING_6: 'Ctrl+6',
  PARAGRAPH: 'Ctrl+0',
  HEADING_UP: 'Ctrl+Alt+=',
  HEADING_DOWN: 'Ctrl+Alt+-',
  QUOTE: 'Ctrl+Shift+Q',
  ORDERED_LIST: 'Ctrl+Shift+[',
  UNORDERED_LIST: 'Ctrl+Shift+]',
  TASK_LIST: 'Ctrl+Shift+X',
  FORMULA_BLOCK: 'Ctrl+Shift+M',
  TOGGLE_SIDEBAR: 'Ctrl+\\',
  FOCUS_MODE: 'F8',
  TYPEWRITER_MODE: 'F9',
  ZOOM_IN: 'Ctrl++',
  ZOOM_OUT: 'Ctrl+-',
  ZOOM_RESET: 'Ctrl+0',
  EXPORT_PDF: 'Ctrl+Shift+P',
  EXPORT_HTML: 'Ctrl+Shift+H',
  PREFERENCES: 'Ctrl+,',
} as const;

export type ShortcutKey = keyof typeof SHORTCUTS;

/**
 * The parts of a chord: modifiers, then the key. A chord ending in "++" has
 * "+" itself as its key ("Ctrl++" is Ctrl and "+").
 */
export function chordParts(chord: string): string[] {
  if (chord.endsWith('++')) return [...chord.slice(0, -2).split('+').filter(Boolean), '+'];
  return chord.split('+');
}

export interface ParsedChord {
  key: string;
  /** The physical key that carries `key` on a US keyboard (`KeyboardEvent.code`), when there is one. */
  code: string | null;
  ctrl: boolean;
  shift: boolean;
  alt: boolean;
  meta: boolean;
}

const PUNCTUATION_CODES: Record<string, string> = {
  '-': 'Minus',
  '=': 'Equal',
  '[': 'BracketLeft',
  ']': 'BracketRight',
  '\\': 'Backslash',
  '`': 'Backquote',
  ';': 'Semicolon',
  "'": 'Quote',
  ',': 'Comma',
  '.': 'Period',
  '/': 'Slash',
};

/** The physical key of a chord's key: "k" is KeyK, "1" Digit1, "[" BracketLeft, "tab" Tab; F-keys and "+" have none. */
export function physicalKeyOf(key: string): string | null {
  if (/^[a-z]$/.test(key)) return `Key${key.toUpperCase()}`;
  // With Shift, the Tab key is named a left tab on some systems.
  if (key === 'tab') return 'Tab';
  if (/^[0-9]$/.test(key)) return `Digit${key}`;
  return PUNCTUATION_CODES[key] ?? null;
}

export function parseChord(chord: string): ParsedChord {
  const parts = chordParts(chord);
  const modifiers = parts.slice(0, -1);
  const key = parts[parts.length - 1].toLowerCase();
  return {
    key,
    code: physicalKeyOf(key),
    ctrl: modifiers.includes('Ctrl'),
    shift: modifiers.includes('Shift'),
    alt: modifiers.includes('Alt'),
    meta: modifiers.includes('Meta') || modifiers.includes('Cmd'),
  };
}

export type KeyPress = Pick<KeyboardEvent, 'key' | 'code' | 'ctrlKey' | 'shiftKey' | 'altKey' | 'metaKey'>;

const modifiersMatch = (chord: ParsedChord, press: KeyPress) =>
  press.ctrlKey === chord.ctrl &&
  press.shiftKey === chord.shift &&
  press.altKey === chord.alt &&
  press.metaKey === chord.meta;

/** The key must be the chord's character, and every modifier must be down exactly when the chord names it. */
export function chordMatchesCharacter(chord: ParsedChord, press: KeyPress): boolean {
  return press.key.toLowerCase() === chord.key && modifiersMatch(chord, press);
}

/**
 * The same chord pressed on the key that carries its character, when the
 * press produced another character: Shift turns "[" into "{" and "-" into
 * "_" on most layouts, and a Cyrillic or Greek layout gives its own letters.
 * A Latin letter or a digit means what it says, though: on a French keyboard
 * Ctrl+W sits where a US keyboard has Z and must not undo.
 */
export function chordMatchesPhysicalKey(chord: ParsedChord, press: KeyPress): boolean {
  if (!chord.code || press.code !== chord.code || /^[a-z0-9]$/i.test(press.key)) return false;
  return modifiersMatch(chord, press);
}

const MAC_SYMBOLS: Record<string, string> = { Ctrl: '⌘', Shift: '⇧', Alt: '⌥' };

export function isMacPlatform(platform: string = navigator.platform): boolean {
  return platform.toUpperCase().includes('MAC');
}

/** A chord as written, or with the Mac symbols and no "+" signs on a Mac-like platform. */
export function formatChord(chord: string, platform?: string): string {
  if (!isMacPlatform(platform)) return chord;
  return chordParts(chord)
    .map((part) => MAC_SYMBOLS[part] ?? part)
    .join('');
}
