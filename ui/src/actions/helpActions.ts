import type { Action } from './types';

export const helpActions: Action[] = [
  { name: 'showHelp', perform: ({ frame }) => frame.getState().setHelpVisible(true) },
  { name: 'showAbout', perform: ({ frame }) => frame.getState().setAboutVisible(true) },
];
