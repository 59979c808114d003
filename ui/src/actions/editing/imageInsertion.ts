// A picture file as a Markdown image with the picture inside it (a data URL).
import type { FileFilter } from '../../services/shellFiles';
import { caretLine, type TextState } from './sourceTextRules';

export const IMAGE_DIALOG_FILTERS: FileFilter[] = [
  { name: '图片', extensions: ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp'] },
  { name: '所有文件', extensions: ['*'] },
];

/** The path's last component, or "image". Both separators count: a path may come from either kind of system. */
export function imageFileName(path: string): string {
  return path.split(/[\\/]/).pop() || 'image';
}

/** "image/" and the name's last "."-part in lower case ("png" without one); jpg is "jpeg", svg is "svg+xml". */
export function imageMediaType(path: string): string {
  const name = imageFileName(path);
  const dot = name.lastIndexOf('.');
  const type = dot === -1 ? 'png' : name.slice(dot + 1).toLowerCase() || 'png';
  return `image/${{ jpg: 'jpeg', svg: 'svg+xml' }[type] ?? type}`;
}

export function imageDataUrl(path: string, base64: string): string {
  return `data:${imageMediaType(path)};base64,${base64}`;
}

/** The image, described by the text before the caret on its line, or else by the file name. */
export function imageMarkdown({ text, selection }: TextState, path: string, dataUrl: string): string {
  const line = caretLine(text, selection.start);
  const alt = text.slice(line.start, selection.start).trim() || imageFileName(path);
  return `![${alt}](${dataUrl})`;
}
