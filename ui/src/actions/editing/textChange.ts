/** The one contiguous change that turns a text into another: `from`…`to` of the old text becomes `insert`. */
export interface TextChange {
  from: number;
  to: number;
  insert: string;
}

/** The change between two texts, found from their common start and common end. */
export function textChange(before: string, after: string): TextChange {
  const shorter = Math.min(before.length, after.length);
  let start = 0;
  while (start < shorter && before.charCodeAt(start) === after.charCodeAt(start)) start += 1;
  let end = 0;
  while (end < shorter - start && before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end)) {
    end += 1;
  }
  return { from: start, to: before.length - end, insert: after.slice(start, after.length - end) };
}

/** Where an offset of the old text lands in the new one: inside the changed part, at its start. */
export function mapOffset(offset: number, { from, to, insert }: TextChange): number {
  if (offset <= from) return offset;
  if (offset >= to) return offset + insert.length - (to - from);
  return from;
}
