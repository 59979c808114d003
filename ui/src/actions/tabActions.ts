import type { Action } from './types';

// None of these asks: closed documents, unsaved text included, can be opened again (see the recovery service).
export const tabActions: Action[] = [
  { name: 'closeAllTabs', perform: ({ editor }) => editor.getState().clearAllFiles() },
  {
    name: 'closeOtherTabs',
    perform: ({ editor, documents }) => {
      const { files, activeFileId } = editor.getState();
      files.filter((file) => file.id !== activeFileId).forEach((file) => documents.closeFile(file.id));
    },
  },
  {
    // Closing one by one lets the last remaining tab take over when the active one goes.
    name: 'closeUnmodifiedTabs',
    perform: ({ editor, documents }) => {
      editor
        .getState()
        .files.filter((file) => !file.isModified)
        .forEach((file) => documents.closeFile(file.id));
    },
  },
];
