import { describe, expect, it } from 'vitest';
import { imageDataUrl, imageFileName } from './imageInsertion';

describe('a picture file as a data URL', () => {
  it.each([
    ['/home/me/cat.png', 'cat.png', 'data:image/png;base64,QQ=='],
    ['/home/me/CAT.JPG', 'CAT.JPG', 'data:image/jpeg;base64,QQ=='],
    ['C:\\Users\\me\\logo.svg', 'logo.svg', 'data:image/svg+xml;base64,QQ=='],
    ['/pictures/scan.tar.WEBP', 'scan.tar.WEBP', 'data:image/webp;base64,QQ=='],
    ['/pictures/no-extension', 'no-extension', 'data:image/png;base64,QQ=='],
    ['/pictures/dot.', 'dot.', 'data:image/png;base64,QQ=='],
    ['/pictures/', 'image', 'data:image/png;base64,QQ=='],
  ])('%s is named %s and typed as in %s', (path, name, url) => {
    expect([imageFileName(path), imageDataUrl(path, 'QQ==')]).toEqual([name, url]);
  });
});
