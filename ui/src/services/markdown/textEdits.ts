/** One change of a text: from `start` on, `removed` code units are replaced by `inserted`. */
export interface TextEdit {
  start: number;
  removed: number;
  inserted: string;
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
 * The single edit that turns `before` into `after`: everything between their
 * common start and common end. A surrogate pair is never cut, so both sides
 * of the edit stay well-formed text.
 */
export function editBetween(before: string, after: string): TextEdit {
  const shorter = Math.min(before.length, after.length);
  let start = commonStart(before, after, shorter);
  if (start > 0 && isHighSurrogate(after.charCodeAt(start - 1))) start -= 1;
  let end = commonEnd(before, after, shorter - start);
  if (end > 0 && isLowSurrogate(after.charCodeAt(after.length - end))) end -= 1;
  return { start, removed: before.length - start - end, inserted: after.slice(start, after.length - end) };
}

export function applyEdit(text: string, { start, removed, inserted }: TextEdit): string {
  return text.slice(0, start) + inserted + text.slice(start + removed);
}
