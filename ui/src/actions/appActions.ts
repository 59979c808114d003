import { aiActions } from './aiActions';
import { clipboardActions } from './clipboardActions';
import { documentActions } from './documentActions';
import { editingActions, findActions } from './editingActions';
import { exportActions } from './exportActions';
import { helpActions } from './helpActions';
import { historyActions } from './historyActions';
import { searchActions } from './searchActions';
import { tabActions } from './tabActions';
import type { Action } from './types';
import { viewActions } from './viewActions';
import { zoomActions } from './zoomActions';

/** The actions the frame performs itself; later parts register theirs beside these. */
export const APP_ACTIONS: readonly Action[] = [
  ...documentActions,
  ...tabActions,
  ...historyActions,
  ...editingActions,
  ...clipboardActions,
  ...findActions,
  ...zoomActions,
  ...viewActions,
  ...helpActions,
  ...searchActions,
  ...exportActions,
  ...aiActions,
];
