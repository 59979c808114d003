import { describe, expect, it } from 'vitest';
import { isAbsolutePath, isMarkdownPath, resolveAgainstDocument } from './documentPaths';
import { classifyLink, type LinkTarget } from './linkTargets';

describe('resolveAgainstDocument', () => {
  it.each([
    ['beside a POSIX document', '/home/me/notes/a.md', 'images/pic.png', '/home/me/notes/images/pic.png'],
    ['"./" adds nothing', '/home/me/notes/a.md', './pic.png', '/home/me/notes/pic.png'],
    ['"../" climbs a folder', '/home/me/notes/a.md', '../pics/pic.png', '/home/me/pics/pic.png'],
    ['"../" twice, through "." and doubled slashes', '/home/me/notes/a.md', './../..//x/./y.png', '/home/x/y.png'],
    ['"../" above the root stays at the root', '/a.md', '../../x.png', '/x.png'],
    ['an absolute POSIX target is kept', '/home/me/a.md', '/srv/pic.png', '/srv/pic.png'],
    ['a backslash is a letter in a POSIX name', '/home/me/a.md', 'odd\\name.png', '/home/me/odd\\name.png'],
    ['beside a Windows document', 'C:\\Users\\me\\notes\\a.md', 'images/pic.png', 'C:\\Users\\me\\notes\\images\\pic.png'],
    ['Windows "..\\" with backslashes', 'C:\\Users\\me\\notes\\a.md', '..\\pics\\pic.png', 'C:\\Users\\me\\pics\\pic.png'],
    ['a Windows document written with "/"', 'C:/Users/me/a.md', 'x/../y.png', 'C:\\Users\\me\\y.png'],
    ['"..\\" above a drive root stays at the root', 'D:\\a.md', '..\\..\\x.png', 'D:\\x.png'],
    ['an absolute Windows target is kept', 'C:\\notes\\a.md', 'D:\\pics\\x.png', 'D:\\pics\\x.png'],
    ['beside a document on a network share', '\\\\server\\share\\notes\\a.md', '../x.png', '\\\\server\\share\\x.png'],
    ['".." never climbs out of the share', '\\\\server\\share\\a.md', '..\\..\\x.png', '\\\\server\\share\\x.png'],
    ['a document named relatively (command line)', 'docs/a.md', 'images/x.png', 'docs/images/x.png'],
    ['climbing above a relative document keeps ".."', 'a.md', '../x.png', '../x.png'],
    ['an untitled document keeps the path as written', '', 'images/pic.png', 'images/pic.png'],
    ['an untitled document keeps "../" too', '', '../pic.png', '../pic.png'],
  ])('%s', (_, documentPath, target, resolved) => {
    expect(resolveAgainstDocument(documentPath, target)).toBe(resolved);
  });

  it.each([
    ['/a', true],
    ['C:\\a', true],
    ['c:/a', true],
    ['\\\\server\\share', true],
    ['a/b', false],
    ['../a', false],
    ['C:a', false],
  ])('%s is absolute: %s', (path, absolute) => {
    expect(isAbsolutePath(path)).toBe(absolute);
  });

  it.each([
    ['a.md', true],
    ['A.MD', true],
    ['dir.v2/notes.markdown', true],
    ['x.mdown', true],
    ['x.mkd', true],
    ['C:\\x.mkdn', true],
    ['report.pdf', false],
    ['notes.txt', false],
    ['.md', false],
    ['md', false],
    ['folder.md/picture', false],
  ])('%s is Markdown: %s', (path, markdown) => {
    expect(isMarkdownPath(path)).toBe(markdown);
  });
});

describe('classifyLink', () => {
  const doc = '/home/me/notes/a.md';
  it.each<[string, string, string, LinkTarget]>([
    ['a web address', 'https://example.org/x?y#z', doc, { kind: 'external', url: 'https://example.org/x?y#z' }],
    ['plain http, any letter case', 'HTTP://EXAMPLE.ORG', doc, { kind: 'external', url: 'HTTP://EXAMPLE.ORG' }],
    ['a mail address', 'mailto:me@example.org', doc, { kind: 'external', url: 'mailto:me@example.org' }],
    ['a phone number', 'tel:+4912345', '', { kind: 'external', url: 'tel:+4912345' }],
    ['an anchor', '#intro', doc, { kind: 'anchor', fragment: 'intro' }],
    ['an anchor of an untitled document', '#%E4%B8%AD', '', { kind: 'anchor', fragment: '%E4%B8%AD' }],
    ['a Markdown file beside the document', 'other.md', doc, { kind: 'document', path: '/home/me/notes/other.md', fragment: '' }],
    ['one folder up, with a part', '../notes2/x.md#part', doc, { kind: 'document', path: '/home/me/notes2/x.md', fragment: 'part' }],
    ['percent-escaped letters', '%E7%AC%94%E8%AE%B0.md', doc, { kind: 'document', path: '/home/me/notes/笔记.md', fragment: '' }],
    ['a query is no part of the path', 'x.md?plain=1', doc, { kind: 'document', path: '/home/me/notes/x.md', fragment: '' }],
    ['beside a Windows document', '..%5Cother.MD', 'C:\\notes\\sub\\a.md', { kind: 'document', path: 'C:\\notes\\other.MD', fragment: '' }],
    ['an absolute path of an untitled document', '/srv/x.md', '', { kind: 'document', path: '/srv/x.md', fragment: '' }],
    ['a relative path of an untitled document', 'other.md', '', { kind: 'none' }],
    ['a local file that is not Markdown', 'report.pdf', doc, { kind: 'none' }],
    ['a folder', '../notes/', doc, { kind: 'none' }],
    ['a file URL', 'file:///etc/passwd', doc, { kind: 'none' }],
    ['a script', 'javascript:alert(1)', doc, { kind: 'none' }],
    ['another scheme', 'ftp://example.org/x.md', doc, { kind: 'none' }],
    ['another host on the page\'s own scheme', '//example.org/x.md', doc, { kind: 'none' }],
    ['nothing', '  ', doc, { kind: 'none' }],
  ])('%s: %s', (_, href, documentPath, target) => {
    expect(classifyLink(href, documentPath)).toEqual(target);
  });
});
