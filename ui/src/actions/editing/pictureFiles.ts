// Where an inserted picture lives: a saved document gets a copy in the
// "assets" folder beside it and a relative link; an untitled one, which has
// no folder yet, carries the picture inside its text as a data URL.
import { bytesToBase64 } from '../../services/native/base64';
import { imageDataUrl, imageFileName } from './imageInsertion';

/** A picture to insert: a file (chosen or dropped), or bytes the clipboard gave, with a name for them. */
export type Picture = { path: string } | { name: string; bytes: Uint8Array };

/** The core's commands that put a file into a folder under a name of its own, never over another file. */
export type NewFileCommands = <T>(command: 'copy_file_into_folder' | 'write_file_into_folder', args: Record<string, unknown>) => Promise<T>;

export interface PictureFilesDependencies {
  invoke: NewFileCommands;
  readFile: (path: string) => Promise<Uint8Array>;
}

/** The folder the pictures of a saved document go to. */
export function assetsFolderOf(documentPath: string): string {
  const cut = Math.max(documentPath.lastIndexOf('/'), documentPath.lastIndexOf('\\'));
  const separator = cut >= 0 ? documentPath[cut] : '/';
  return `${cut >= 0 ? documentPath.slice(0, cut) : '.'}${separator}assets`;
}

/** A picture's link as Markdown writes it: characters that would end or break the target are escaped. */
export function assetLink(fileName: string): string {
  return `assets/${fileName.replace(/[ ()<>%\\]/g, (char) => `%${char.charCodeAt(0).toString(16).toUpperCase()}`)}`;
}

export const pictureName = (picture: Picture) => ('path' in picture ? imageFileName(picture.path) : picture.name);

export function createPictureFiles({ invoke, readFile }: PictureFilesDependencies) {
  return {
    /** The address to write in the document at `documentPath` ("" for an untitled one) for the picture. */
    async linkFor(picture: Picture, documentPath: string): Promise<string> {
      const name = pictureName(picture);
      if (!documentPath) {
        const bytes = 'path' in picture ? await readFile(picture.path) : picture.bytes;
        return imageDataUrl(name, bytesToBase64(bytes));
      }
      const folder = assetsFolderOf(documentPath);
      const given =
        'path' in picture
          ? await invoke<string>('copy_file_into_folder', { sourcePath: picture.path, folder, fileName: name })
          : await invoke<string>('write_file_into_folder', { data: bytesToBase64(picture.bytes), folder, fileName: name });
      return assetLink(given);
    },
  };
}

export type PictureFiles = ReturnType<typeof createPictureFiles>;
