import type { Action } from './types';

export const exportActions: Action[] = [
  { name: 'toggleExportMenu', perform: ({ frame }) => frame.getState().toggleMenu('export') },
  { name: 'exportPdf', perform: ({ frame }) => frame.getState().showExportDialog('pdf') },
  { name: 'exportHtml', perform: ({ frame }) => frame.getState().showExportDialog('html') },
  { name: 'openImport', perform: ({ frame }) => frame.getState().showDialog('import') },
];
