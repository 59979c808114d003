import type { Action } from './types';

export const historyActions: Action[] = [
  { name: 'undo', perform: ({ editor }) => editor.getState().undo() },
  { name: 'redo', perform: ({ editor }) => editor.getState().redo() },
];
