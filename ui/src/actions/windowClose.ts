import type { StoreApi } from 'zustand';
import type { DocumentService } from '../services/documentService';
import type { Recovery } from '../services/recovery/recoveryService';
import type { SettingsStore } from '../stores/settingsStore';

/** The program asks the page with this event before its window closes. */
export const CLOSE_REQUESTED = 'close-requested';

export interface WindowCloseDependencies {
  settings: StoreApi<SettingsStore>;
  documents: Pick<DocumentService, 'finishBeforeClose'>;
  recovery: Pick<Recovery, 'flush'>;
  closeWindow: () => Promise<void>;
}

/**
 * Answers the program's close request: the saves under way finish and, with
 * auto-save on, every modified document that has a file is saved; what is
 * still unsaved (untitled and imported documents among it) is written to the
 * recovery folder and comes back at the next start; then the window may
 * close. The window closes even when something failed.
 */
export async function saveAndCloseWindow({ settings, documents, recovery, closeWindow }: WindowCloseDependencies): Promise<void> {
  try {
    await documents.finishBeforeClose(settings.getState().editor.autoSave);
  } catch (error) {
    console.error('[AppFrame] Saving before the window closes failed:', error);
  }
  await recovery.flush();
  await closeWindow();
}
