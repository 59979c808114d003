import type { Action } from './types';

export const historyActions: Action[] = [
  { name: 'undo', perform: ({ commands }) => commands.undo() },
  { name: 'redo', perform: ({ commands }) => commands.redo() },
];
