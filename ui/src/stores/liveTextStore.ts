import { create } from 'zustand';

/** The text of the source field as it stands, ahead of the document while typing is pending. */
export interface LiveText {
  text(): string;
  length(): number;
  /** The 1-based line and column of an offset into it. */
  lineColumn(offset: number): { line: number; column: number };
}

export interface LiveTextStore {
  /** The mounted source field's text, or null without one. */
  live: LiveText | null;
  /** Grows with every change of the text, so followers know when to read it again. */
  version: number;
  setLive: (live: LiveText | null) => void;
  changed: () => void;
}

/**
 * Lets the status bar and the split preview follow the text as it is typed
 * without the text itself passing through the page's components on every
 * key: followers read it when they need it.
 */
export const useLiveTextStore = create<LiveTextStore>()((set) => ({
  live: null,
  version: 0,
  setLive: (live) => set((state) => ({ live, version: state.version + 1 })),
  changed: () => set((state) => ({ version: state.version + 1 })),
}));
