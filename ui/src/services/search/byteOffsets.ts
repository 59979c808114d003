/** A line cut around a match, in the line's own characters. */
export interface MarkedLine {
  before: string;
  match: string;
  after: string;
}

function utf8Length(codePoint: number): number {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  return 4;
}

/**
 * Turns byte offsets into `line`'s UTF-8 form into positions in the string,
 * walking it once by code point. Null when an offset falls inside a
 * character or beyond the end.
 */
function stringPositions(line: string, offsets: readonly number[]): number[] | null {
  const positions: (number | null)[] = offsets.map(() => null);
  let bytes = 0;
  let index = 0;
  const settle = () => offsets.forEach((offset, at) => offset === bytes && (positions[at] = index));
  settle();
  for (const character of line) {
    bytes += utf8Length(character.codePointAt(0)!);
    index += character.length;
    settle();
  }
  return positions.every((position) => position !== null) ? (positions as number[]) : null;
}

/**
 * Splits `line` at the match the native search reported as byte offsets
 * `start` to `end`. Null, and the line is shown unmarked, when the start is
 * at or past the end of the line, the end lies beyond it, the start comes
 * after the end, or an offset cuts a character in two.
 */
export function markByteRange(line: string, start: number, end: number): MarkedLine | null {
  if (!Number.isInteger(start) || !Number.isInteger(end) || start < 0 || start > end) return null;
  const positions = stringPositions(line, [start, end]);
  if (!positions) return null;
  const [from, to] = positions;
  if (from >= line.length) return null;
  return { before: line.slice(0, from), match: line.slice(from, to), after: line.slice(to) };
}
