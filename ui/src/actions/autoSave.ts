import type { StoreApi } from 'zustand';
import type { DocumentService } from '../services/documentService';
import type { EditorStore } from '../stores/editorStore';
import type { SettingsStore } from '../stores/settingsStore';

export interface AutoSaveDependencies {
  editor: StoreApi<EditorStore>;
  settings: StoreApi<SettingsStore>;
  documents: Pick<DocumentService, 'getCurrentFile' | 'saveFile'>;
}

/**
 * Saves the active document once it has a path, is modified and the open
 * documents have stayed unchanged for a whole interval, never over a file
 * that changed on disk since the document last read or wrote it: every change of the
 * documents or the settings starts the repeating timer afresh. Yields the
 * operation that stops it.
 */
export function startAutoSave({ editor, settings, documents }: AutoSaveDependencies): () => void {
  let timer: ReturnType<typeof setInterval> | undefined;

  async function saveActiveDocument(): Promise<void> {
    if (!settings.getState().editor.autoSave) return;
    const document = documents.getCurrentFile();
    if (!document?.isModified || !document.path) return;
    // Saving converts a file that was not UTF-8: only the user may decide that.
    if (document.fileFormat?.notUtf8) return;
    // Its file changed on disk or went away: the bar or the tab asks the user, who decides.
    if (document.diskChange) return;
    const outcome = await documents.saveFile({ unattended: true });
    if (outcome.status === 'saved') console.log('Auto saved:', outcome.document.name);
    if (outcome.status === 'failed') console.error('Auto save failed:', outcome.error);
    if (outcome.status === 'changedOnDisk') console.warn('Auto save skipped, the file changed on disk:', document.name);
  }

  function restart(): void {
    clearInterval(timer);
    timer = undefined;
    const { autoSave, autoSaveInterval } = settings.getState().editor;
    if (!autoSave || !(autoSaveInterval > 0)) return;
    timer = setInterval(() => {
      saveActiveDocument().catch((error: unknown) => console.error('Auto save failed:', error));
    }, autoSaveInterval * 1000);
  }

  restart();
  const stopFollowingDocuments = editor.subscribe((state, previous) => {
    if (state.files !== previous.files) restart();
  });
  const stopFollowingSettings = settings.subscribe(restart);
  return () => {
    clearInterval(timer);
    stopFollowingDocuments();
    stopFollowingSettings();
  };
}
