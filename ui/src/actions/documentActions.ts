import type { Action } from './types';

export const documentActions: Action[] = [
  { name: 'newFile', perform: ({ documents }) => documents.newFile() },
  { name: 'openFile', perform: ({ documents }) => documents.openFile() },
  { name: 'saveFile', perform: ({ documents }) => documents.saveFile() },
  { name: 'saveAs', perform: ({ documents }) => documents.saveAs() },
];
