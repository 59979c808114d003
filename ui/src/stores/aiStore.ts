import { create } from 'zustand';
import { createJSONStorage, persist, type StateStorage } from 'zustand/middleware';
import type { ProviderInfo } from '../services/ai/aiTypes';
import { catalogueSettings, type ProviderSettings } from '../services/ai/providerSettings';
import { STORAGE_KEYS } from './storageKeys';
import { useToastStore } from './toastStore';

export type { ProviderSettings };

export interface AiMessage {
  /** "msg_" and the time in milliseconds; a reply's ends in "_ai". */
  id: string;
  role: 'user' | 'assistant';
  /** Exactly the text sent or received. */
  content: string;
  timestamp: number;
}

export interface Conversation {
  id: string;
  title: string;
  /** Oldest first. */
  messages: AiMessage[];
  createdAt: number;
  /** Refreshed on every change of the conversation. */
  updatedAt: number;
}

export const NEW_CONVERSATION_TITLE = '新对话';

export interface AiState {
  panelVisible: boolean;
  /** The catalogue as last fetched. */
  providers: ProviderInfo[];
  /** The provider used for sending. */
  activeProvider: string;
  /**
   * Saved settings per provider id. The API keys in here live in memory
   * only: they are kept in the system keyring, and the stored copy of
   * `configs` has every `apiKey` empty.
   */
  configs: Record<string, ProviderSettings>;
  /** Oldest first. */
  conversations: Conversation[];
  activeConversationId: string | null;
  /** A chat request is in flight. */
  isProcessing: boolean;
  showSettings: boolean;
  /** Why the system keyring cannot be used, while it cannot; keys then last for this run only. */
  keyringUnavailable: string | null;
  /**
   * Keys found in the clear in stored data of an earlier version, by
   * provider, not yet moved into the keyring. They are stored as they were
   * until the keyring takes them, so that no key is lost while no keyring
   * can be reached.
   */
  keysInTheClear: Record<string, string>;
}

export interface AiActions {
  togglePanel: () => void;
  setPanelVisible: (visible: boolean) => void;
  setProviders: (providers: ProviderInfo[]) => void;
  setActiveProvider: (provider: string) => void;
  /** The saved settings of the active provider when they hold a key, else its catalogue settings; none when it is unknown. */
  getActiveConfig: () => ProviderSettings | null;
  /** Replaces a provider's saved settings. */
  saveConfig: (provider: string, settings: ProviderSettings) => void;
  deleteConfig: (provider: string) => void;
  /** Appends an empty conversation, makes it active and yields its id. */
  createConversation: (title?: string) => string;
  switchConversation: (id: string) => void;
  /** When the active one goes, the last remaining one becomes active, or none. */
  deleteConversation: (id: string) => void;
  renameConversation: (id: string, title: string) => void;
  getActiveMessages: () => AiMessage[];
  /** Appends to the active conversation, or to the one named (a reply goes where its request was made). */
  addMessage: (message: AiMessage, conversationId?: string) => void;
  /** Empties the active conversation and gives it the new conversation's title again. */
  clearMessages: () => void;
  /** Drops the active conversation's last message when it is a reply. */
  removeLastAssistantMessage: () => void;
  setIsProcessing: (processing: boolean) => void;
  setShowSettings: (show: boolean) => void;
  /** A key read from the keyring joins the provider's saved settings, if there are any and they have no key yet. */
  restoreKey: (provider: string, apiKey: string) => void;
  setKeyringUnavailable: (message: string | null) => void;
  /** The keyring holds this provider's key now: the stored copy no longer keeps it. */
  forgetKeyInTheClear: (provider: string) => void;
}

export type AiStore = AiState & AiActions;

type PersistedAiState = Pick<AiState, 'activeProvider' | 'configs' | 'conversations' | 'activeConversationId'>;

export interface AiStoreOptions {
  /** Milliseconds since the epoch. */
  now?: () => number;
  /** Told when the store cannot be written to local storage (it is full, for instance). */
  onStorageError?: (error: unknown) => void;
}

const randomBase36 = (length: number) =>
  Array.from({ length }, () => Math.floor(Math.random() * 36).toString(36)).join('');

export function newConversation(now: number, title = NEW_CONVERSATION_TITLE): Conversation {
  return { id: `conv_${now}_${randomBase36(6)}`, title, messages: [], createdAt: now, updatedAt: now };
}

export function userMessage(content: string, now: number): AiMessage {
  return { id: `msg_${now}`, role: 'user', content, timestamp: now };
}

export function assistantMessage(content: string, now: number): AiMessage {
  return { id: `msg_${now}_ai`, role: 'assistant', content, timestamp: now };
}

/** The active id a list of conversations gets when its own is missing or unknown: the last conversation's. */
function validActiveId(conversations: Conversation[], id: string | null): string | null {
  if (id !== null && conversations.some((conversation) => conversation.id === id)) return id;
  return conversations.at(-1)?.id ?? null;
}

/**
 * Local storage that reports a write it could not make instead of throwing
 * it into the operation that changed the store; a run of failed writes is
 * reported once.
 */
function reportingStorage(onStorageError: (error: unknown) => void): StateStorage {
  let failing = false;
  return {
    getItem: (name) => localStorage.getItem(name),
    removeItem: (name) => localStorage.removeItem(name),
    setItem: (name, value) => {
      try {
        localStorage.setItem(name, value);
        failing = false;
      } catch (error) {
        if (!failing) onStorageError(error);
        failing = true;
      }
    },
  };
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The stored fields that have the right kind; anything else keeps its initial value. */
function storedFields(stored: unknown): Partial<PersistedAiState> {
  if (!isRecord(stored)) return {};
  const fields: Partial<PersistedAiState> = {};
  if (typeof stored.activeProvider === 'string') fields.activeProvider = stored.activeProvider;
  if (isRecord(stored.configs)) fields.configs = stored.configs as Record<string, ProviderSettings>;
  if (Array.isArray(stored.conversations)) fields.conversations = stored.conversations as Conversation[];
  if (typeof stored.activeConversationId === 'string' || stored.activeConversationId === null) {
    fields.activeConversationId = stored.activeConversationId;
  }
  return fields;
}

const logStorageError = (error: unknown) => console.error('[AiStore] could not store the AI settings and conversations:', error);

export function createAiStore({ now = Date.now, onStorageError = logStorageError }: AiStoreOptions = {}) {
  return create<AiStore>()(
    persist(
      (set, get) => {
        /** Changes one conversation, the active one unless named; a change refreshes its `updatedAt`. */
        const changeConversation = (change: (conversation: Conversation) => Partial<Conversation>, id?: string) =>
          set((state) => {
            const target = id ?? state.activeConversationId;
            return {
              conversations: state.conversations.map((conversation) =>
                conversation.id === target ? { ...conversation, ...change(conversation), updatedAt: now() } : conversation,
              ),
            };
          });

        return {
          panelVisible: false,
          providers: [],
          activeProvider: 'openai',
          configs: {},
          conversations: [newConversation(now())],
          activeConversationId: null,
          isProcessing: false,
          showSettings: false,
          keyringUnavailable: null,
          keysInTheClear: {},

          togglePanel: () => set((state) => ({ panelVisible: !state.panelVisible })),
          setPanelVisible: (panelVisible) => set({ panelVisible }),
          setProviders: (providers) => set({ providers }),
          setActiveProvider: (activeProvider) => set({ activeProvider }),

          getActiveConfig: () => {
            const { configs, activeProvider, providers } = get();
            const saved = configs[activeProvider];
            if (saved && saved.apiKey !== '') return saved;
            const entry = providers.find((provider) => provider.id === activeProvider);
            return entry ? catalogueSettings(entry) : null;
          },

          saveConfig: (provider, settings) =>
            set((state) => ({
              configs: { ...state.configs, [provider]: settings },
              keysInTheClear: withoutKey(state.keysInTheClear, provider),
            })),

          deleteConfig: (provider) =>
            set((state) => ({
              configs: withoutKey(state.configs, provider),
              keysInTheClear: withoutKey(state.keysInTheClear, provider),
            })),

          createConversation: (title = NEW_CONVERSATION_TITLE) => {
            const conversation = newConversation(now(), title);
            set((state) => ({
              conversations: [...state.conversations, conversation],
              activeConversationId: conversation.id,
            }));
            return conversation.id;
          },

          switchConversation: (id) => set({ activeConversationId: id }),

          deleteConversation: (id) =>
            set((state) => {
              const conversations = state.conversations.filter((conversation) => conversation.id !== id);
              const activeConversationId =
                state.activeConversationId === id ? (conversations.at(-1)?.id ?? null) : state.activeConversationId;
              return { conversations, activeConversationId };
            }),

          renameConversation: (id, title) => changeConversation(() => ({ title }), id),

          getActiveMessages: () => {
            const { conversations, activeConversationId } = get();
            return conversations.find((conversation) => conversation.id === activeConversationId)?.messages ?? [];
          },

          addMessage: (message, conversationId) =>
            changeConversation((conversation) => ({ messages: [...conversation.messages, message] }), conversationId),

          clearMessages: () => changeConversation(() => ({ messages: [], title: NEW_CONVERSATION_TITLE })),

          removeLastAssistantMessage: () => {
            if (get().getActiveMessages().at(-1)?.role !== 'assistant') return;
            changeConversation((conversation) => ({ messages: conversation.messages.slice(0, -1) }));
          },

          setIsProcessing: (isProcessing) => set({ isProcessing }),
          setShowSettings: (showSettings) => set({ showSettings }),

          restoreKey: (provider, apiKey) =>
            set((state) => {
              const saved = state.configs[provider];
              return saved?.apiKey === '' ? { configs: { ...state.configs, [provider]: { ...saved, apiKey } } } : state;
            }),

          setKeyringUnavailable: (keyringUnavailable) => set({ keyringUnavailable }),

          forgetKeyInTheClear: (provider) =>
            set((state) => ({ keysInTheClear: withoutKey(state.keysInTheClear, provider) })),
        };
      },
      {
        name: STORAGE_KEYS.aiStore,
        version: 0,
        storage: createJSONStorage(() => reportingStorage(onStorageError)),
        partialize: (state): PersistedAiState => ({
          activeProvider: state.activeProvider,
          configs: Object.fromEntries(
            Object.entries(state.configs).map(([id, settings]) => [
              id,
              { ...settings, apiKey: state.keysInTheClear[id] ?? '' },
            ]),
          ),
          conversations: state.conversations,
          activeConversationId: state.activeConversationId,
        }),
        merge: (stored, current) => {
          const restored = { ...current, ...storedFields(stored) };
          const keysInTheClear = Object.fromEntries(
            Object.entries(restored.configs)
              .filter(([, settings]) => typeof settings.apiKey === 'string' && settings.apiKey !== '')
              .map(([id, settings]) => [id, settings.apiKey]),
          );
          return {
            ...restored,
            keysInTheClear,
            activeConversationId: validActiveId(restored.conversations, restored.activeConversationId),
            panelVisible: false,
            showSettings: false,
          };
        },
      },
    ),
  );
}

function withoutKey<T>(record: Record<string, T>, key: string): Record<string, T> {
  if (!(key in record)) return record;
  const { [key]: _dropped, ...rest } = record;
  return rest;
}

export type AiStoreApi = ReturnType<typeof createAiStore>;

export const useAiStore = createAiStore({
  onStorageError: (error) => {
    logStorageError(error);
    useToastStore.getState().addToast(`AI 设置和对话未能保存: ${error instanceof Error ? error.message : String(error)}`, 'error');
  },
});
