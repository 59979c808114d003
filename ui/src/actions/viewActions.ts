import type { Action } from './types';

export const viewActions: Action[] = [
  { name: 'toggleSidebar', perform: ({ editor }) => editor.getState().toggleSidebar() },
  { name: 'toggleFocusMode', perform: ({ editor }) => editor.getState().toggleFocusMode() },
  { name: 'toggleTypewriterMode', perform: ({ editor }) => editor.getState().toggleTypewriterMode() },
  { name: 'viewWysiwyg', perform: ({ editor }) => editor.getState().setViewMode('wysiwyg') },
  { name: 'viewSource', perform: ({ editor }) => editor.getState().setViewMode('source') },
  { name: 'viewSplit', perform: ({ editor }) => editor.getState().setViewMode('split') },
];
