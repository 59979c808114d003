import { create } from 'zustand';
import type { ClosedTab } from '../services/recovery/recoveryRecords';

/** Closed tabs kept for opening again; older ones are dropped for good. */
export const CLOSED_TAB_LIMIT = 20;

export interface ClosedTabsStore {
  /** Oldest first. */
  tabs: ClosedTab[];
  /** Keeps a closed tab as the newest; an earlier entry of the same document gives way to it. */
  push: (tab: ClosedTab) => void;
  /** Takes the tab `id` out of the list, or the newest one without an id; undefined when there is none. */
  take: (id?: string) => ClosedTab | undefined;
  /** The list as read back from the last run. */
  replaceAll: (tabs: ClosedTab[]) => void;
}

export function createClosedTabsStore() {
  return create<ClosedTabsStore>()((set, get) => ({
    tabs: [],

    push: (tab) =>
      set((state) => ({ tabs: [...state.tabs.filter((kept) => kept.id !== tab.id), tab].slice(-CLOSED_TAB_LIMIT) })),

    take: (id) => {
      const { tabs } = get();
      const taken = id === undefined ? tabs.at(-1) : tabs.find((tab) => tab.id === id);
      if (taken) set({ tabs: tabs.filter((tab) => tab !== taken) });
      return taken;
    },

    replaceAll: (tabs) => set({ tabs: tabs.slice(-CLOSED_TAB_LIMIT) }),
  }));
}

export const useClosedTabsStore = createClosedTabsStore();
