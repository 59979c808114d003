import type { Action } from './types';

export const helpActions: Action[] = [
  { name: 'showHelp', perform: ({ frame }) => frame.getState().setHelpVisible(true) },
  { name: 'showPreferences', perform: ({ frame }) => frame.getState().showDialog('preferences') },
  { name: 'showAbout', perform: ({ frame }) => frame.getState().setAboutVisible(true) },
];
