/** The one contiguous change that turns a text into another: `from`…`to` of the old text becomes `insert`. */
export interface TextChange {
  from: number;
  to: number;
  insert: string;
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;

/** Long runs are compared a block at a time, natively, rather than code unit by code unit in script. */
const BLOCK = 1024;

function commonStart(a: string, b: string, limit: number): number {
  let start = 0;
  while (start + BLOCK <= limit && a.slice(start, start + BLOCK) === b.slice(start, start + BLOCK)) start += BLOCK;
  while (start < limit && a.charCodeAt(start) === b.charCodeAt(start)) start += 1;
  return start;
}

function commonEnd(a: string, b: string, limit: number): number {
  let end = 0;
  while (end + BLOCK <= limit && a.slice(a.length - end - BLOCK, a.length - end) === b.slice(b.length - end - BLOCK, b.length - end)) {
    end += BLOCK;
  }
  while (end < limit && a.charCodeAt(a.length - 1 - end) === b.charCodeAt(b.length - 1 - end)) end += 1;
  return end;
}

/**
 * The change between two texts, found from their common start and common
 * end. A surrogate pair is never cut, so both sides stay well-formed text.
 */
export function textChange(before: string, after: string): TextChange {
  const shorter = Math.min(before.length, after.length);
  let start = commonStart(before, after, shorter);
  if (start > 0 && isHighSurrogate(after.charCodeAt(start - 1))) start -= 1;
  let end = commonEnd(before, after, shorter - start);
  if (end > 0 && isLowSurrogate(after.charCodeAt(after.length - end))) end -= 1;
  return { from: start, to: before.length - end, insert: after.slice(start, after.length - end) };
}

/** The text a change turns `text` into. */
export function applyTextChange(text: string, { from, to, insert }: TextChange): string {
  return text.slice(0, from) + insert + text.slice(to);
}

/** Where an offset of the old text lands in the new one: inside the changed part, at its start. */
export function mapOffset(offset: number, { from, to, insert }: TextChange): number {
  if (offset <= from) return offset;
  if (offset >= to) return offset + insert.length - (to - from);
  return from;
}
