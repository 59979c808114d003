import { createActionManager, type ActionManager } from './actions/actionManager';
import { APP_ACTIONS } from './actions/appActions';
import { createEditorCommands, type EditorCommands } from './actions/editing/editorCommands';
import { createDocumentService, type DocumentService } from './services/documentService';
import { createFileService } from './services/fileService';
import type { ScheduleFrame } from './services/frameCoalescer';
import type { SearchCommands } from './services/search/searchTypes';
import type { ListenToShell } from './services/shellEvents';
import type { ShellFiles } from './services/shellFiles';
import type { ShellClipboard } from './services/shellClipboard';
import type { ShellFolders } from './services/shellFolders';
import { useEditorStore } from './stores/editorStore';
import { useFileStore } from './stores/fileStore';
import { useFrameStore } from './stores/frameStore';
import { createSearchStore, type SearchStoreApi } from './stores/searchStore';
import { useToastStore } from './stores/toastStore';

/** What the interface needs of the desktop program. */
export interface Shell {
  files: ShellFiles;
  folders: ShellFolders;
  clipboard: ShellClipboard;
  search: SearchCommands;
  listen: ListenToShell;
  /** When folder-search progress reaches the page; once per animation frame unless given. */
  scheduleFrame?: ScheduleFrame;
}

/** What the components reach beyond the page-wide stores: the actions, the document operations, the shell. */
export interface AppServices {
  actions: ActionManager;
  documents: DocumentService;
  /** The shell's dialogs and whole-file reads and writes, for exports and imports. */
  files: ShellFiles;
  commands: EditorCommands;
  listen: ListenToShell;
  folders: ShellFolders;
  clipboard: ShellClipboard;
  /** The folder search's store, bound to the shell's search commands. */
  search: SearchStoreApi;
}

/** Binds the document operations, the editing commands, the folder search and the actions to the page's stores and the given shell. */
export function createAppServices(shell: Shell): AppServices {
  const documents = createDocumentService({
    files: createFileService(shell.files),
    editor: useEditorStore,
    fileStore: useFileStore,
    toasts: useToastStore,
  });
  const search = createSearchStore({
    commands: shell.search,
    listen: shell.listen,
    scheduleFrame: shell.scheduleFrame,
    onFilesRewritten: documents.reloadChangedFiles,
  });
  const commands = createEditorCommands({ editor: useEditorStore, files: shell.files });
  const actions = createActionManager(
    { editor: useEditorStore, frame: useFrameStore, search, documents, commands, clipboard: shell.clipboard },
    APP_ACTIONS,
  );
  return {
    actions,
    documents,
    commands,
    files: shell.files,
    listen: shell.listen,
    folders: shell.folders,
    clipboard: shell.clipboard,
    search,
  };
}
