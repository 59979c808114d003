import type { Action } from './types';

export const searchActions: Action[] = [
  { name: 'findInFiles', perform: ({ search }) => search.getState().openPanel('search') },
  { name: 'replaceInFiles', perform: ({ search }) => search.getState().openPanel('replace') },
];
