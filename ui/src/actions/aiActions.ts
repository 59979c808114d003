import type { Action } from './types';

export const aiActions: Action[] = [{ name: 'toggleAiPanel', perform: ({ ai }) => ai.getState().togglePanel() }];
