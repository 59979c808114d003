import { create } from 'zustand';
import { officeService } from '../services/officeService';

/** Labels of the running Office operation, shown on the dialogs' buttons. */
export const OFFICE_OPERATIONS = {
  importWord: 'Importing Word...',
  exportWord: 'Exporting to Word...',
  importExcel: 'Importing Excel...',
  exportExcel: 'Exporting to Excel...',
  exportPpt: 'Exporting to PPT...',
  importPpt: 'Importing PPT...',
  importFile: 'Importing file...',
} as const;

export interface OfficeState {
  /** Null while not yet checked. */
  available: boolean | null;
  version: string | null;
  isProcessing: boolean;
  currentOperation: string | null;
  /** Per cent reported by the native export. */
  progress: number;
  lastError: string | null;
}

export interface OfficeActions {
  checkAvailability: () => Promise<void>;
  /** A label starts an operation, null ends it. */
  setProcessing: (operation: string | null) => void;
  setProgress: (progress: number) => void;
  /** Ends the operation and keeps its message. */
  setError: (message: string) => void;
  reset: () => void;
}

export type OfficeStore = OfficeState & OfficeActions;

const INITIAL_STATE: OfficeState = {
  available: null,
  version: null,
  isProcessing: false,
  currentOperation: null,
  progress: 0,
  lastError: null,
};

/** Whether the Office tool can be used, and the Office operation under way. Kept in memory only. */
export function createOfficeStore(service: Pick<typeof officeService, 'isOfficeAvailable' | 'getOfficeVersion'> = officeService) {
  return create<OfficeStore>()((set) => ({
    ...INITIAL_STATE,

    checkAvailability: async () => {
      const available = await service.isOfficeAvailable();
      const version = available ? await service.getOfficeVersion() : null;
      set({ available, version });
    },

    setProcessing: (operation) =>
      set(
        operation === null
          ? { isProcessing: false, currentOperation: null, progress: 0 }
          : { isProcessing: true, currentOperation: operation, progress: 0, lastError: null },
      ),

    setProgress: (progress) => set({ progress }),

    setError: (message) => set({ isProcessing: false, currentOperation: null, progress: 0, lastError: message }),

    reset: () => set(INITIAL_STATE),
  }));
}

export const useOfficeStore = createOfficeStore();
