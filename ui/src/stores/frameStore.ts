import { create } from 'zustand';

/** The tool bar's and the tab bar's drop-down menus; at most one is open. */
export type MenuName = 'paragraph' | 'edit' | 'export' | 'help' | 'tabs';

/** The export, import and preferences dialogs and the quick-open box; at most one is open. */
export type DialogName = 'export' | 'word' | 'excel' | 'ppt' | 'import' | 'preferences' | 'quickOpen';
export type ExportFormat = 'pdf' | 'html' | 'txt';

/** The find panel, without or with its replace row. */
export type FindPanelMode = 'find' | 'replace';

/** State of the window's frame that lives only as long as the page: menus, dialogs and full-window views. */
export interface FrameStore {
  openMenu: MenuName | null;
  openDialog: DialogName | null;
  /** The format the export dialog shows, chosen anew each time it opens. */
  exportFormat: ExportFormat;
  helpVisible: boolean;
  aboutVisible: boolean;
  findPanel: FindPanelMode | null;
  toggleMenu: (menu: MenuName) => void;
  closeMenu: () => void;
  showDialog: (dialog: DialogName) => void;
  showExportDialog: (format: ExportFormat) => void;
  setExportFormat: (format: ExportFormat) => void;
  closeDialog: () => void;
  setHelpVisible: (visible: boolean) => void;
  setAboutVisible: (visible: boolean) => void;
  setFindPanel: (mode: FindPanelMode | null) => void;
}

export function createFrameStore() {
  return create<FrameStore>()((set) => ({
    openMenu: null,
    openDialog: null,
    exportFormat: 'pdf',
    helpVisible: false,
    aboutVisible: false,
    findPanel: null,
    toggleMenu: (menu) => set((state) => ({ openMenu: state.openMenu === menu ? null : menu })),
    closeMenu: () => set({ openMenu: null }),
    showDialog: (openDialog) => set({ openDialog, openMenu: null }),
    showExportDialog: (exportFormat) => set({ openDialog: 'export', exportFormat, openMenu: null }),
    setExportFormat: (exportFormat) => set({ exportFormat }),
    closeDialog: () => set({ openDialog: null }),
    setHelpVisible: (helpVisible) => set({ helpVisible }),
    setAboutVisible: (aboutVisible) => set({ aboutVisible }),
    setFindPanel: (findPanel) => set({ findPanel }),
  }));
}

export const useFrameStore = createFrameStore();
