import { create } from 'zustand';

/** The AI panel's width each time the program starts. */
export const DEFAULT_AI_PANEL_WIDTH = 380;

export interface AiSessionState {
  /** The panel's red line; empty when there is nothing to say. */
  errorLine: string;
  /** The prompt sent last, which regenerate sends again. */
  lastPrompt: string;
  /** The request in flight, if any: its stream, the conversation its reply goes to, and the reply so far. */
  streamId: string | null;
  streamConversationId: string | null;
  streamedText: string;
  /** The panel's width in pixels; the same from one showing to the next, anew at each start. */
  panelWidth: number;
}

export interface AiSessionActions {
  setErrorLine: (errorLine: string) => void;
  setLastPrompt: (lastPrompt: string) => void;
  startStream: (streamId: string, conversationId: string | null) => void;
  showStreamedText: (text: string) => void;
  setPanelWidth: (width: number) => void;
  endStream: () => void;
  /** Forgets the error line and the last prompt, as when the panel is hidden. */
  reset: () => void;
}

export type AiSessionStore = AiSessionState & AiSessionActions;

/**
 * What the AI panel keeps for the run: the error line and the last prompt
 * while it is shown, the reply arriving, its width. Kept apart from the AI store, which writes
 * itself to local storage on every change, so that a streamed reply costs
 * no storage write per piece.
 */
export function createAiSessionStore() {
  return create<AiSessionStore>()((set) => ({
    errorLine: '',
    lastPrompt: '',
    streamId: null,
    streamConversationId: null,
    streamedText: '',
    panelWidth: DEFAULT_AI_PANEL_WIDTH,
    setErrorLine: (errorLine) => set({ errorLine }),
    setLastPrompt: (lastPrompt) => set({ lastPrompt }),
    startStream: (streamId, streamConversationId) => set({ streamId, streamConversationId, streamedText: '' }),
    showStreamedText: (streamedText) => set({ streamedText }),
    setPanelWidth: (panelWidth) => set({ panelWidth }),
    endStream: () => set({ streamId: null, streamConversationId: null, streamedText: '' }),
    reset: () => set({ errorLine: '', lastPrompt: '' }),
  }));
}

export type AiSessionStoreApi = ReturnType<typeof createAiSessionStore>;

export const useAiSessionStore = createAiSessionStore();
