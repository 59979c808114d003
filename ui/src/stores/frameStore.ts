import { create } from 'zustand';

/** The tool bar's and the tab bar's drop-down menus; at most one is open. */
export type MenuName = 'paragraph' | 'edit' | 'export' | 'help' | 'tabs';

/** State of the window's frame that lives only as long as the page: menus and full-window views. */
export interface FrameStore {
  openMenu: MenuName | null;
  helpVisible: boolean;
  aboutVisible: boolean;
  toggleMenu: (menu: MenuName) => void;
  closeMenu: () => void;
  setHelpVisible: (visible: boolean) => void;
  setAboutVisible: (visible: boolean) => void;
}

export function createFrameStore() {
  return create<FrameStore>()((set) => ({
    openMenu: null,
    helpVisible: false,
    aboutVisible: false,
    toggleMenu: (menu) => set((state) => ({ openMenu: state.openMenu === menu ? null : menu })),
    closeMenu: () => set({ openMenu: null }),
    setHelpVisible: (helpVisible) => set({ helpVisible }),
    setAboutVisible: (aboutVisible) => set({ aboutVisible }),
  }));
}

export const useFrameStore = createFrameStore();
