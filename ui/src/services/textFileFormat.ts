/**
 * How a document's text sits in its file. The editors, the counts and the
 * commands all work on text with "\n" line ends; what the file had is kept
 * here and given back on save, so that saving a one-word edit changes one
 * line on disk and not every line.
 */
export type LineEnding = 'lf' | 'crlf' | 'cr';

export interface TextFileFormat {
  lineEnding: LineEnding;
  /** The file began with a UTF-8 byte-order mark. */
  byteOrderMark: boolean;
  /**
   * The bytes were not valid UTF-8 and decoding replaced some of them by
   * U+FFFD: saving would write the replacement characters over the original
   * bytes, so it must never happen without the user's consent.
   */
  notUtf8: boolean;
  /**
   * The encoding the file was reopened in and is written back in (its
   * standard name, as "ISO-8859-1" or "GBK"); absent for UTF-8.
   */
  encoding?: string;
}

/** What the status bar names a document's encoding by. */
export function encodingLabel(format: TextFileFormat | undefined): string {
  if (format?.encoding) return format.encoding;
  if (format?.notUtf8) return '非 UTF-8';
  return format?.byteOrderMark ? 'UTF-8 BOM' : 'UTF-8';
}

/** New documents, and the files written for them: "\n", no byte-order mark. */
export const PLAIN_TEXT_FORMAT: TextFileFormat = { lineEnding: 'lf', byteOrderMark: false, notUtf8: false };

const SEPARATORS: Record<LineEnding, string> = { lf: '\n', crlf: '\r\n', cr: '\r' };
const ANY_LINE_END = /\r\n|\r|\n/g;
const UTF8_BOM = [0xef, 0xbb, 0xbf];

/**
 * The style of most of the text's line ends; a text with none, or with as
 * many "\n" as others, counts as "\n".
 */
export function detectLineEnding(text: string): LineEnding {
  const counts: Record<LineEnding, number> = { lf: 0, crlf: 0, cr: 0 };
  for (const [end] of text.matchAll(ANY_LINE_END)) {
    counts[end === '\r\n' ? 'crlf' : end === '\r' ? 'cr' : 'lf'] += 1;
  }
  if (counts.crlf > counts.lf && counts.crlf >= counts.cr) return 'crlf';
  if (counts.cr > counts.lf && counts.cr > counts.crlf) return 'cr';
  return 'lf';
}

/** Every line end written as `ending`. */
export function withLineEndings(text: string, ending: LineEnding): string {
  return text.replace(ANY_LINE_END, SEPARATORS[ending]);
}

function startsWithByteOrderMark(bytes: Uint8Array): boolean {
  return UTF8_BOM.every((byte, index) => bytes[index] === byte);
}

/** Decodes UTF-8, telling whether any byte had to be replaced. A leading byte-order mark is not part of the text. */
export function decodeUtf8(bytes: Uint8Array): { text: string; replaced: boolean } {
  try {
    return { text: new TextDecoder('utf-8', { fatal: true }).decode(bytes), replaced: false };
  } catch {
    return { text: new TextDecoder('utf-8').decode(bytes), replaced: true };
  }
}

/** A file's bytes as a document's text (with "\n" line ends) and the format to write it back in. */
export function decodeTextFile(bytes: Uint8Array): { text: string; format: TextFileFormat } {
  const { text, replaced } = decodeUtf8(bytes);
  return {
    text: withLineEndings(text, 'lf'),
    format: { lineEnding: detectLineEnding(text), byteOrderMark: startsWithByteOrderMark(bytes), notUtf8: replaced },
  };
}

/** A document's text as the bytes of its file, in the file's own line ends and with its byte-order mark. */
export function encodeTextFile(text: string, format: TextFileFormat): Uint8Array {
  const body = new TextEncoder().encode(withLineEndings(text, format.lineEnding));
  if (!format.byteOrderMark) return body;
  const bytes = new Uint8Array(UTF8_BOM.length + body.length);
  bytes.set(UTF8_BOM);
  bytes.set(body, UTF8_BOM.length);
  return bytes;
}
