import { createActionManager, type ActionManager } from './actions/actionManager';
import { APP_ACTIONS } from './actions/appActions';
import { createEditorCommands, type EditorCommands } from './actions/editing/editorCommands';
import type { AiCommands } from './services/ai/aiTypes';
import { createApiKeys, type ApiKeys } from './services/ai/apiKeys';
import { createAssistant, type Assistant, type ReadDocument } from './services/ai/assistant';
import { createReplyActions, replyTargetOf, type ReplyActions } from './services/ai/replyActions';
import { createDocumentService, type DocumentService } from './services/documentService';
import { createFileService } from './services/fileService';
import { startFileWatch } from './services/fileWatch';
import type { ScheduleFrame } from './services/frameCoalescer';
import type { SearchCommands } from './services/search/searchTypes';
import type { ListenToShell } from './services/shellEvents';
import type { ShellFiles } from './services/shellFiles';
import type { ShellClipboard } from './services/shellClipboard';
import type { ShellFolders } from './services/shellFolders';
import type { RecoveryDisk } from './services/recovery/recoveryDisk';
import { createRecovery, type Recovery } from './services/recovery/recoveryService';
import { useClosedTabsStore } from './stores/closedTabsStore';
import { useAiSessionStore } from './stores/aiSessionStore';
import { useAiStore } from './stores/aiStore';
import { useEditorStore } from './stores/editorStore';
import { useFileStore } from './stores/fileStore';
import { useFrameStore } from './stores/frameStore';
import { createSearchStore, type SearchStoreApi } from './stores/searchStore';
import { useSettingsStore } from './stores/settingsStore';
import { useToastStore } from './stores/toastStore';

/** What the interface needs of the desktop program. */
export interface Shell {
  files: ShellFiles;
  folders: ShellFolders;
  clipboard: ShellClipboard;
  search: SearchCommands;
  ai: AiCommands;
  listen: ListenToShell;
  /** The folder that keeps unsaved text between runs. */
  recovery: RecoveryDisk;
  /** Lets the program close its window (and end). */
  closeWindow: () => Promise<void>;
  /** When folder-search progress and streamed replies reach the page; once per animation frame unless given. */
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
  /** The AI panel's conversation with the provider, its keys, and what it does with replies. */
  assistant: Assistant;
  apiKeys: ApiKeys;
  replies: ReplyActions;
  /** Watches the open documents' files and brings the documents up to date when they change; yields the stop. */
  watchOpenFiles: () => () => void;
  /** Unsaved text kept between runs, the last run's tabs, closed tabs opened again. */
  recovery: Recovery;
  closeWindow: () => Promise<void>;
}

/** The active document's text as shown (typing not yet pushed included) and the selection, as the AI panel reads them. */
const editorDocument =
  (commands: EditorCommands): ReadDocument =>
  () => {
    const { activeFileId, selectedText } = useEditorStore.getState();
    return { content: activeFileId === null ? null : commands.getContent(), selectedText };
  };

/** Binds the document operations, the editing commands, the folder search and the actions to the page's stores and the given shell. */
export function createAppServices(shell: Shell): AppServices {
  const fileService = createFileService(shell.files);
  const documents = createDocumentService({
    files: fileService,
    editor: useEditorStore,
    fileStore: useFileStore,
    toasts: useToastStore,
    // The rich view does not take a new text while it has the focus; one read from disk it must show.
    showReloaded: (id, text) => {
      const surface = commands.surface();
      if (surface?.kind === 'rich' && surface.documentId === id) surface.showDocument(text);
    },
    openView: () => useSettingsStore.getState().editor.openView,
  });
  const commands = createEditorCommands({ editor: useEditorStore, files: shell.files });
  const search = createSearchStore({
    commands: shell.search,
    listen: shell.listen,
    scheduleFrame: shell.scheduleFrame,
    // Typing still waiting for its pause counts as a change of its document:
    // a reload from disk would otherwise overwrite it.
    onFilesRewritten: (paths) => {
      commands.typing.flush();
      return documents.reloadChangedFiles(paths);
    },
  });
  const actions = createActionManager(
    { editor: useEditorStore, frame: useFrameStore, search, documents, commands, clipboard: shell.clipboard, ai: useAiStore },
    APP_ACTIONS,
  );
  const recovery = createRecovery({
    disk: shell.recovery,
    editor: useEditorStore,
    closedTabs: useClosedTabsStore,
    toasts: useToastStore,
    read: async (path) => (await fileService.openAndReadFile(path))!,
    surface: commands.surface,
  });
  actions.register({ name: 'reopenClosedTab', perform: () => recovery.reopenClosedTab() });
  const apiKeys = createApiKeys(useAiStore, shell.ai);
  const assistant = createAssistant({
    ai: useAiStore,
    session: useAiSessionStore,
    toasts: useToastStore,
    commands: shell.ai,
    keys: apiKeys,
    listen: shell.listen,
    readDocument: editorDocument(commands),
    scheduleFrame: shell.scheduleFrame,
  });
  const replies = createReplyActions({
    editor: useEditorStore,
    toasts: useToastStore,
    clipboard: shell.clipboard,
    source: commands,
    target: replyTargetOf(commands),
  });
  return {
    actions,
    documents,
    commands,
    files: shell.files,
    listen: shell.listen,
    folders: shell.folders,
    clipboard: shell.clipboard,
    search,
    assistant,
    apiKeys,
    replies,
    watchOpenFiles: () =>
      startFileWatch({
        editor: useEditorStore,
        shell: shell.files,
        listen: shell.listen,
        // Typing still waiting for its pause counts as a change of its document.
        check: (paths) => {
          commands.typing.flush();
          return documents.checkFilesOnDisk(paths);
        },
      }),
    recovery,
    closeWindow: shell.closeWindow,
  };
}
