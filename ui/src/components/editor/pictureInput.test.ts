import { describe, expect, it } from 'vitest';
import { isPicturePath, pastedPictures } from './pictureInput';

describe('pictures pasted', () => {
  it('are the clipboard\'s image files, named by their type when they have no name', async () => {
    const files = [
      new File([new Uint8Array([1, 2])], '', { type: 'image/png' }),
      new File([new Uint8Array([3])], 'shot.jpeg', { type: 'image/jpeg' }),
      new File([new Uint8Array([4])], '', { type: 'image/svg+xml' }),
      new File(['text'], 'notes.txt', { type: 'text/plain' }),
    ];
    const pictures = await pastedPictures({ files } as unknown as DataTransfer);
    expect(pictures).toEqual([
      { name: 'image.png', bytes: new Uint8Array([1, 2]) },
      { name: 'shot.jpeg', bytes: new Uint8Array([3]) },
      { name: 'image.svg', bytes: new Uint8Array([4]) },
    ]);
  });
});

describe('pictures dropped', () => {
  it.each([
    ['/p/shot.PNG', true],
    ['/p/photo.jpeg', true],
    ['/p/drawing.svg', true],
    ['/p/report.docx', false],
    ['/p/png', false],
    ['/p/notes.md', false],
  ])('%s is a picture: %s', (path, picture) => {
    expect(isPicturePath(path)).toBe(picture);
  });
});
