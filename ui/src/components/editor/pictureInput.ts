import { useEffect, type RefObject } from 'react';
import { IMAGE_DIALOG_FILTERS } from '../../actions/editing/imageInsertion';
import type { Picture } from '../../actions/editing/pictureFiles';
import type { EditorCommands } from '../../actions/editing/editorCommands';
import type { ListenToShell } from '../../services/shellEvents';
import { FILE_DROP } from '../export/OfficeDropZone';

const PICTURE_EXTENSIONS = new Set(IMAGE_DIALOG_FILTERS[0].extensions);
const MEDIA_TYPE_EXTENSIONS: Record<string, string> = { 'image/jpeg': 'jpg', 'image/svg+xml': 'svg' };

/** Whether a path names a picture by its extension, in any letter case. */
export const isPicturePath = (path: string) => PICTURE_EXTENSIONS.has(path.slice(path.lastIndexOf('.') + 1).toLowerCase());

/** The pictures a paste carries, as named bytes; a clipboard's picture often has no name of its own. */
export async function pastedPictures(data: DataTransfer | null): Promise<Picture[]> {
  const files = [...(data?.files ?? [])].filter((file) => file.type.startsWith('image/'));
  return Promise.all(
    files.map(async (file) => {
      const extension = MEDIA_TYPE_EXTENSIONS[file.type] ?? file.type.slice('image/'.length).replace(/\W.*$/, '');
      return { name: file.name || `image.${extension}`, bytes: new Uint8Array(await file.arrayBuffer()) };
    }),
  );
}

interface FileDrop {
  paths?: string[];
  position?: { x: number; y: number };
}

/** Puts the caret of the rich view where a drop fell, so the picture lands there. */
function caretAtPoint(area: HTMLElement, { x, y }: { x: number; y: number }): void {
  const range = area.ownerDocument.caretRangeFromPoint?.(x, y);
  const editable = range?.startContainer.parentElement?.closest('[contenteditable="true"]');
  if (!range || !editable || !area.contains(editable)) return;
  const selection = area.ownerDocument.getSelection();
  selection?.removeAllRanges();
  selection?.addRange(range);
}

/**
 * Pictures pasted into the editor, or dropped onto it from the file manager,
 * go into the document as the tool bar's "图片" puts them: beside a saved
 * document in its "assets" folder, inside an untitled one.
 */
export function usePictureInput(
  areaRef: RefObject<HTMLElement | null>,
  commands: EditorCommands,
  listen: ListenToShell,
  /** The document shown: the area exists only while there is one. */
  shownId: string | null,
): void {
  useEffect(() => {
    const area = areaRef.current;
    if (!area) return;
    const onPaste = (event: ClipboardEvent) => {
      if (![...(event.clipboardData?.files ?? [])].some((file) => file.type.startsWith('image/'))) return;
      // The views would put in the picture's name or nothing; the picture is ours to place.
      event.preventDefault();
      event.stopPropagation();
      void pastedPictures(event.clipboardData).then((pictures) => commands.insertPictures(pictures));
    };
    area.addEventListener('paste', onPaste, true);
    const stopListening = listen(FILE_DROP, (payload) => {
      const drop = payload as FileDrop;
      const paths = (Array.isArray(drop.paths) ? drop.paths : []).filter(isPicturePath);
      const target = drop.position && area.ownerDocument.elementFromPoint(drop.position.x, drop.position.y);
      if (paths.length === 0 || (target && !area.contains(target))) return;
      if (drop.position) caretAtPoint(area, drop.position);
      void commands.insertPictures(paths.map((path) => ({ path })));
    });
    return () => {
      area.removeEventListener('paste', onPaste, true);
      stopListening();
    };
  }, [areaRef, commands, listen, shownId]);
}
