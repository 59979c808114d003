import { openPath, showInFolder } from '../../services/native';
import { useToastStore } from '../../stores/toastStore';

/** Long enough to reach for the toast's buttons. */
export const DONE_TOAST_DURATION = 8000;

function reason(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The end of an export that wrote `path`: the message, with the file and its folder a click away. */
export function toastExportDone(message: string, path: string) {
  const { addToast } = useToastStore.getState();
  const opening = (what: string, open: (path: string) => Promise<void>) => () => {
    open(path).catch((error) => addToast(`${what}: ${reason(error)}`, 'error'));
  };
  addToast(message, 'success', DONE_TOAST_DURATION, [
    { label: '打开', run: opening('无法打开', openPath) },
    { label: '打开所在文件夹', run: opening('无法打开所在文件夹', showInFolder) },
  ]);
}

/** The end of an export that failed: why. */
export function toastExportFailed(message: string) {
  useToastStore.getState().addToast(message, 'error');
}
