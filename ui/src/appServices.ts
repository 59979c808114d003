import { createActionManager, type ActionManager } from './actions/actionManager';
import { APP_ACTIONS } from './actions/appActions';
import { createDocumentService, type DocumentService } from './services/documentService';
import { createFileService } from './services/fileService';
import type { ListenToShell } from './services/shellEvents';
import type { ShellFiles } from './services/shellFiles';
import { useEditorStore } from './stores/editorStore';
import { useFileStore } from './stores/fileStore';
import { useFrameStore } from './stores/frameStore';
import { useToastStore } from './stores/toastStore';

/** What the components reach beyond the stores: the actions, the document operations and native events. */
export interface AppServices {
  actions: ActionManager;
  documents: DocumentService;
  listen: ListenToShell;
}

/** Binds the document operations and the actions to the page's stores and the given shell. */
export function createAppServices(shell: ShellFiles, listen: ListenToShell): AppServices {
  const documents = createDocumentService({
    files: createFileService(shell),
    editor: useEditorStore,
    fileStore: useFileStore,
    toasts: useToastStore,
  });
  const actions = createActionManager({ editor: useEditorStore, frame: useFrameStore, documents }, APP_ACTIONS);
  return { actions, documents, listen };
}
