import { describe, expect, it } from 'vitest';
import { localFileAddress } from './fileUrl';

describe('local file addresses of exports', () => {
  it.each([
    ['/home/ann/notes/cat.png', 'file:///home/ann/notes/cat.png'],
    ['/home/ann/my notes/图 1#2?.png', 'file:///home/ann/my%20notes/%E5%9B%BE%201%232%3F.png'],
    ['/srv/100%.png', 'file:///srv/100%25.png'],
    ['C:\\Users\\ann\\cat.png', 'file:///C:/Users/ann/cat.png'],
    ['c:/Users/ann/a b.png', 'file:///c:/Users/ann/a%20b.png'],
    ['\\\\server\\share\\cat.png', 'file://server/share/cat.png'],
    ['img/cat.png', 'img/cat.png'],
    ['../shared/a b.png', '../shared/a%20b.png'],
  ])('%s', (path, address) => {
    expect(localFileAddress(path)).toBe(address);
  });

  it('leads a browser back to the very same path', () => {
    const path = '/home/ann/my notes/图 1#2?%.png';
    const url = new URL(localFileAddress(path));
    expect([url.protocol, url.search, url.hash, decodeURIComponent(url.pathname)]).toEqual(['file:', '', '', path]);
  });
});
