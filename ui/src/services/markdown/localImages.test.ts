import { describe, expect, it, vi } from 'vitest';
import { parseMarkdown } from './markdownService';
import { htmlToElement } from './testDom';

const srcOf = (markdown: string) => htmlToElement(parseMarkdown(markdown)).querySelector('img')?.getAttribute('src');
const asset = (path: string) => `asset://localhost/${encodeURIComponent(path)}`;

describe('image paths', () => {
  it.each([
    { name: 'an absolute Linux path', src: '/home/me/pic.png', expected: asset('/home/me/pic.png') },
    { name: 'an absolute Windows path', src: 'C:\\Users\\me\\pic.png', expected: asset('C:\\Users\\me\\pic.png') },
    { name: 'a relative path, not resolved', src: 'images/pic.png', expected: asset('images/pic.png') },
    { name: 'a path with non-ASCII letters', src: '/home/me/图片.png', expected: asset('/home/me/图片.png') },
    { name: 'a path given in angle brackets with a blank', src: '</home/me/my pic.png>', expected: asset('/home/me/my pic.png') },
    { name: 'an https URL', src: 'https://example.org/a.png', expected: 'https://example.org/a.png' },
    { name: 'an http URL', src: 'http://example.org/a.png', expected: 'http://example.org/a.png' },
    { name: 'a data URL', src: 'data:image/png;base64,iVBORw0KGgo=', expected: 'data:image/png;base64,iVBORw0KGgo=' },
  ])('$name', ({ src, expected }) => {
    expect(srcOf(`![pic](${src})`)).toBe(expected);
  });

  it.each([
    { name: 'beside a document', documentPath: '/home/me/notes/a.md', src: 'images/pic.png', path: '/home/me/notes/images/pic.png' },
    { name: 'one folder up', documentPath: '/home/me/notes/a.md', src: '../pic.png', path: '/home/me/pic.png' },
    { name: 'beside a Windows document', documentPath: 'C:\\notes\\a.md', src: 'images\\pic.png', path: 'C:\\notes\\images\\pic.png' },
    { name: 'an absolute path, whatever the document', documentPath: '/home/me/a.md', src: '/srv/pic.png', path: '/srv/pic.png' },
    { name: 'non-ASCII letters beside a document', documentPath: '/home/me/a.md', src: '图片/a b.png', path: '/home/me/图片/a b.png' },
  ])('a relative path is taken from the folder of the document: $name', ({ documentPath, src, path }) => {
    const html = parseMarkdown(`![pic](<${src}>)`, documentPath);
    expect(htmlToElement(html).querySelector('img')?.getAttribute('src')).toBe(asset(path));
  });

  it('keeps the path written in the Markdown: only the rendered address changes', () => {
    const text = '![pic](images/pic.png)';
    parseMarkdown(text, '/home/me/a.md');
    expect(srcOf(text)).toBe(asset('images/pic.png'));
  });

  it('keeps the alt text and XHTML form of markdown-it image rule', () => {
    expect(parseMarkdown('![a "b"](x.png)')).toBe(`<p><img src="${asset('x.png')}" alt="a &quot;b&quot;" /></p>\n`);
  });
});

vi.mock('../native/assetUrl', async (original) => {
  const real = await original<typeof import('../native/assetUrl')>();
  return {
    ...real,
    convertFileSrc: (path: string) => {
      if (path.includes('unconvertible')) throw new Error('no asset URL');
      return real.convertFileSrc(path);
    },
  };
});

describe('image paths the shell cannot convert', () => {
  it('are left as written and reported on the console', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(srcOf('![x](unconvertible.png)')).toBe('unconvertible.png');
    expect(log).toHaveBeenCalledWith('Failed to convert image path:', expect.any(Error));
  });
});
