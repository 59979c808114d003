// The counts shown in the status bar.

const FENCED_CODE = /```[\s\S]*?```/g;
const INLINE_CODE = /`[^`]+`/g;
/** A run of ASCII letters is one word; each CJK ideograph of the basic block is one word. */
const WORD = /[A-Za-z]+|[\u4e00-\u9fa5]/g;

/** Words outside code: digits, punctuation and other scripts count nothing. */
export function countWords(text: string): number {
  const prose = text.replace(FENCED_CODE, '').replace(INLINE_CODE, '');
  return prose.match(WORD)?.length ?? 0;
}

/** Pieces between line feeds; an empty text has one line. */
export function countLines(text: string): number {
  return text.split('\n').length;
}

/** UTF-16 code units, line feeds included. */
export function countCharacters(text: string): number {
  return text.length;
}

export interface CaretPlace {
  line: number;
  column: number;
}

/** 1-based line and column of a caret offset. */
export function caretPlace(text: string, offset: number): CaretPlace {
  const before = text.slice(0, offset);
  const lastFeed = before.lastIndexOf('\n');
  return {
    line: before.split('\n').length,
    column: lastFeed === -1 ? offset + 1 : offset - lastFeed,
  };
}
