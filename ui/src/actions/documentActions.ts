import type { Action } from './types';

export const documentActions: Action[] = [
  { name: 'newFile', perform: ({ documents }) => documents.newFile() },
  { name: 'openFile', perform: ({ documents }) => documents.openFile() },
  { name: 'quickOpen', perform: ({ frame }) => frame.getState().showDialog('quickOpen') },
  // Text typed just before saving is part of what is saved, not left waiting for its pause.
  {
    name: 'saveFile',
    perform: ({ documents, commands }) => {
      commands.typing.flush();
      return documents.saveFile();
    },
  },
  {
    name: 'saveAs',
    perform: ({ documents, commands }) => {
      commands.typing.flush();
      return documents.saveAs();
    },
  },
];
