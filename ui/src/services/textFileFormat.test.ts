import { describe, expect, it } from 'vitest';
import {
  decodeTextFile,
  decodeUtf8,
  encodingLabel,
  detectLineEnding,
  encodeTextFile,
  PLAIN_TEXT_FORMAT,
  withLineEndings,
  type LineEnding,
} from './textFileFormat';

const bytes = (...values: number[]) => new Uint8Array(values);
const utf8 = (text: string) => new TextEncoder().encode(text);
const BOM = [0xef, 0xbb, 0xbf];

describe('line ends', () => {
  it.each<[string, string, LineEnding]>([
    ['no line end at all', 'one line', 'lf'],
    ['LF only', 'a\nb\nc\n', 'lf'],
    ['CRLF only', 'a\r\nb\r\nc', 'crlf'],
    ['CR only (old Mac files)', 'a\rb\rc', 'cr'],
    ['mostly CRLF with one stray LF', 'a\r\nb\r\nc\nd\r\n', 'crlf'],
    ['mostly LF with one stray CRLF', 'a\nb\r\nc\nd\n', 'lf'],
    ['as many CRLF as LF: LF', 'a\r\nb\nc', 'lf'],
    ['CRLF ahead of a CR minority', 'a\r\nb\r\nc\rd', 'crlf'],
    ['a CRLF counts once, not as a CR and an LF', 'a\r\nb\r\nc\n', 'crlf'],
  ])('%s: %j is %s', (_, text, ending) => {
    expect(detectLineEnding(text)).toBe(ending);
  });

  it.each<[LineEnding, string]>([
    ['lf', 'a\nb\nc\n\nd'],
    ['crlf', 'a\r\nb\r\nc\r\n\r\nd'],
    ['cr', 'a\rb\rc\r\rd'],
  ])('writes every line end of a mixed text as %s', (ending, written) => {
    expect(withLineEndings('a\r\nb\nc\r\rd', ending)).toBe(written);
  });
});

describe('decoding', () => {
  it.each([
    ['plain UTF-8', utf8('héllo 中文'), 'héllo 中文', false],
    ['an empty file', bytes(), '', false],
    ['a stray 0xFF byte', bytes(0x61, 0xff, 0x62), 'a\ufffdb', true],
    ['Latin-1 text', bytes(0x63, 0x61, 0x66, 0xe9), 'caf\ufffd', true],
    ['a sequence cut at the end', bytes(0x61, 0xe4, 0xb8), 'a\ufffd', true],
    ['an overlong encoding of "/"', bytes(0xc0, 0xaf), '\ufffd\ufffd', true],
    ['a U+FFFD that the file itself holds', utf8('a\ufffdb'), 'a\ufffdb', false],
  ])('%s', (_, input, text, replaced) => {
    expect(decodeUtf8(input)).toEqual({ text, replaced });
  });

  it.each([
    ['LF, no mark', utf8('# T\nx\n'), '# T\nx\n', { lineEnding: 'lf', byteOrderMark: false, notUtf8: false }],
    ['CRLF with a mark', bytes(...BOM, ...utf8('# T\r\nx\r\n')), '# T\nx\n', { lineEnding: 'crlf', byteOrderMark: true, notUtf8: false }],
    ['CR', utf8('a\rb'), 'a\nb', { lineEnding: 'cr', byteOrderMark: false, notUtf8: false }],
    ['Latin-1 with CRLF', bytes(0xe9, 0x0d, 0x0a, 0x61), '\ufffd\na', { lineEnding: 'crlf', byteOrderMark: false, notUtf8: true }],
    ['a mark alone', bytes(...BOM), '', { lineEnding: 'lf', byteOrderMark: true, notUtf8: false }],
    ['the first two bytes of a mark are no mark', bytes(0xef, 0xbb, 0x61), '\ufffda', { lineEnding: 'lf', byteOrderMark: false, notUtf8: true }],
  ])('a file: %s', (_, input, text, format) => {
    expect(decodeTextFile(input)).toEqual({ text, format });
  });
});

describe('encoding gives the file back as it was read', () => {
  it.each([
    ['LF', utf8('# Title\n\nline 1\nline 2\n')],
    ['CRLF', utf8('# Title\r\n\r\nline 1\r\nline 2\r\n')],
    ['CR', utf8('a\rb\r')],
    ['CRLF with a byte-order mark', bytes(...BOM, ...utf8('中文\r\nx'))],
    ['LF with a byte-order mark and no final line end', bytes(...BOM, ...utf8('a\nb'))],
  ])('%s', (_, file) => {
    const { text, format } = decodeTextFile(file);
    expect([...encodeTextFile(text, format)]).toEqual([...file]);
  });

  it('changes only the edited line of a CRLF file', () => {
    const { text, format } = decodeTextFile(utf8('one\r\ntwo\r\nthree\r\n'));
    const edited = text.replace('two', 'two more');
    expect(new TextDecoder().decode(encodeTextFile(edited, format))).toBe('one\r\ntwo more\r\nthree\r\n');
  });

  it('writes a new document as LF without a mark, whatever line ends its text holds', () => {
    expect([...encodeTextFile('a\r\nb', PLAIN_TEXT_FORMAT)]).toEqual([...utf8('a\nb')]);
  });
});

describe('encodingLabel', () => {
  it.each([
    { format: undefined, label: 'UTF-8' },
    { format: PLAIN_TEXT_FORMAT, label: 'UTF-8' },
    { format: { ...PLAIN_TEXT_FORMAT, byteOrderMark: true }, label: 'UTF-8 BOM' },
    { format: { ...PLAIN_TEXT_FORMAT, notUtf8: true }, label: '非 UTF-8' },
    { format: { ...PLAIN_TEXT_FORMAT, encoding: 'GBK' }, label: 'GBK' },
  ])('names $format as $label', ({ format, label }) => {
    expect(encodingLabel(format)).toBe(label);
  });
});
