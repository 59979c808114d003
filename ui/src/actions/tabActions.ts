import type { StoreApi } from 'zustand';
import type { EditorStore } from '../stores/editorStore';
import type { Action } from './types';

/** Activates the tab `step` places after the active one, going round at either end. */
function activateTabBy(editor: StoreApi<EditorStore>, step: number): void {
  const { files, activeFileId, setActiveFile } = editor.getState();
  if (files.length === 0) return;
  const at = files.findIndex((file) => file.id === activeFileId);
  setActiveFile(files[(at + step + files.length) % files.length].id);
}

// None of these asks: closed documents, unsaved text included, can be opened again (see the recovery service).
export const tabActions: Action[] = [
  { name: 'nextTab', perform: ({ editor }) => activateTabBy(editor, 1) },
  { name: 'previousTab', perform: ({ editor }) => activateTabBy(editor, -1) },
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
