// Finding a text in a document and replacing it, as the find panel does.

export interface FindOptions {
  caseSensitive: boolean;
  wholeWord: boolean;
}

const WORD_CHARACTER = /[A-Za-z0-9_]/;

/**
 * Lower case with every UTF-16 unit where it was, so offsets found in the
 * copy are offsets into the text: a character whose lower case is longer
 * ("İ") is left as it is.
 */
function lowerCaseInPlace(text: string): string {
  const lower = text.toLowerCase();
  if (lower.length === text.length) return lower;
  return Array.from(text, (character) => {
    const folded = character.toLowerCase();
    return folded.length === character.length ? folded : character;
  }).join('');
}

/**
 * The offsets of every occurrence of `query`, overlapping ones included
 * ("aa" is found three times in "aaaa"). A whole-word occurrence has no
 * ASCII letter, digit or "_" right before or after it; other characters,
 * CJK ones too, end a word.
 */
export function findMatches(text: string, query: string, { caseSensitive, wholeWord }: FindOptions): number[] {
  if (query === '') return [];
  const haystack = caseSensitive ? text : lowerCaseInPlace(text);
  const needle = caseSensitive ? query : lowerCaseInPlace(query);
  const isWordAt = (at: number) => at >= 0 && at < text.length && WORD_CHARACTER.test(text[at]);
  const matches: number[] = [];
  for (let at = haystack.indexOf(needle); at !== -1; at = haystack.indexOf(needle, at + 1)) {
    if (wholeWord && (isWordAt(at - 1) || isWordAt(at + query.length))) continue;
    matches.push(at);
  }
  return matches;
}

export function replaceMatch(text: string, at: number, length: number, replacement: string): string {
  return text.slice(0, at) + replacement + text.slice(at + length);
}

/**
 * Replaces the matches that do not overlap one replaced before them,
 * scanning from the start: in "aaaa", "aa" is replaced at 0 and 2, not at 1.
 */
export function replaceAllMatches(
  text: string,
  matches: readonly number[],
  length: number,
  replacement: string,
): { text: string; replaced: number } {
  const pieces: string[] = [];
  let copiedUpTo = 0;
  for (const at of matches) {
    if (at < copiedUpTo) continue;
    pieces.push(text.slice(copiedUpTo, at), replacement);
    copiedUpTo = at + length;
  }
  pieces.push(text.slice(copiedUpTo));
  return { text: pieces.join(''), replaced: (pieces.length - 1) / 2 };
}

/** The next match after `current`, from the last back to the first. */
export const nextMatchIndex = (current: number, count: number) => (count === 0 ? -1 : (current + 1) % count);

/** The match before `current`, from the first (or from none) back to the last. */
export const previousMatchIndex = (current: number, count: number) =>
  count === 0 ? -1 : current <= 0 ? count - 1 : current - 1;
