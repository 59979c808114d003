import { v4 as uuidv4 } from 'uuid';
import type { StoreApi } from 'zustand';
import type { AiSessionStoreApi } from '../../stores/aiSessionStore';
import { assistantMessage, userMessage, type AiMessage, type AiStoreApi } from '../../stores/aiStore';
import type { ToastStore } from '../../stores/toastStore';
import { createFrameCoalescer, type ScheduleFrame } from '../frameCoalescer';
import type { ListenToShell } from '../shellEvents';
import { CHAT_DELTA_EVENT, type AiCommands, type ChatDelta, type ChatStreamResult } from './aiTypes';
import type { ApiKeys } from './apiKeys';
import {
  AI_PRESETS,
  FREE_PROMPT_PREFIX,
  SYSTEM_PROMPT,
  attachedPrompt,
  documentText,
  enhancedPrompt,
  presetInstruction,
  type AiPresetId,
} from './prompts';
import { toAiConfig, type ProviderSettings } from './providerSettings';

/** The active document's Markdown as the user sees it now (null without a document) and the selected text. */
export type ReadDocument = () => { content: string | null; selectedText: string };

export interface AssistantDependencies {
  ai: AiStoreApi;
  session: AiSessionStoreApi;
  toasts: StoreApi<ToastStore>;
  commands: AiCommands;
  keys: ApiKeys;
  listen: ListenToShell;
  readDocument: ReadDocument;
  /** When a streamed reply is shown as far as it has arrived; once per animation frame unless given. */
  scheduleFrame?: ScheduleFrame;
  newStreamId?: () => string;
  now?: () => number;
}

export const UNKNOWN_ERROR = '未知错误';

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The assistant's conversation with the provider: presets, typed prompts
 * and regenerate build a prompt from the document; sending streams the
 * reply into the panel and keeps it in the conversation the request was
 * made in.
 */
export function createAssistant({
  ai,
  session,
  toasts,
  commands,
  keys,
  listen,
  readDocument,
  scheduleFrame,
  newStreamId = uuidv4,
  now = Date.now,
}: AssistantDependencies) {
  let streamed = '';
  const shown = createFrameCoalescer<string>((text) => session.getState().showStreamedText(text), scheduleFrame);

  // Listening before any request: pieces the program sends while nobody listens are not all kept.
  listen(CHAT_DELTA_EVENT, (payload) => {
    const { stream_id: streamId, delta } = payload as ChatDelta;
    if (streamId !== session.getState().streamId || typeof delta !== 'string') return;
    streamed += delta;
    shown.push(streamed);
  });

  const fail = (line: string) => session.getState().setErrorLine(line);

  /** Keeps what a request brought back in its conversation and says what failed. */
  function takeResult(conversationId: string | null, result: ChatStreamResult): void {
    const reply = result.content ?? '';
    if (reply !== '') ai.getState().addMessage(assistantMessage(reply, now()), conversationId ?? undefined);
    if (result.stopped) return;
    if (!result.success) fail(result.error || UNKNOWN_ERROR);
    else if (reply === '') fail(UNKNOWN_ERROR);
  }

  /**
   * Sends `prompt` in the active conversation. The request carries the
   * conversation's messages (or `history`, when given) and the new one;
   * `beforeSending` runs once the settings are known to be complete.
   */
  async function send(prompt: string, history?: AiMessage[], beforeSending?: () => void): Promise<void> {
    if (ai.getState().isProcessing) return;
    await keys.load();
    const state = ai.getState();
    if (state.isProcessing) return;
    const config = state.getActiveConfig();
    if (!config) {
      fail('请先在设置中配置 AI 模型。');
      return;
    }
    if (config.apiKey === '') {
      fail('请先在设置中填写 API Key。');
      state.setShowSettings(true);
      return;
    }

    beforeSending?.();
    session.getState().setErrorLine('');
    state.setIsProcessing(true);
    session.getState().setLastPrompt(prompt);
    const conversationId = state.activeConversationId;
    const earlier = history ?? state.getActiveMessages();
    const message = userMessage(prompt, now());
    state.addMessage(message);

    const streamId = newStreamId();
    streamed = '';
    session.getState().startStream(streamId, conversationId);
    try {
      const result = await commands.chatStream(
        {
          config: toAiConfig(config),
          messages: [...earlier, message].map(({ role, content }) => ({ role, content })),
          systemPrompt: SYSTEM_PROMPT,
        },
        streamId,
      );
      takeResult(conversationId, result);
    } catch (error) {
      fail(errorText(error));
    } finally {
      shown.drop();
      session.getState().endStream();
      ai.getState().setIsProcessing(false);
    }
  }

  return {
    /** Fetches the provider catalogue; when that fails, the list stays as it was. */
    async loadProviders(): Promise<void> {
      try {
        ai.getState().setProviders(await commands.getProviders());
      } catch (error) {
        console.error('[AiPanel] llm_get_providers failed:', error);
      }
    },

    /** Runs a one-click operation on the selection, or on the whole document without one. */
    runPreset(id: AiPresetId): Promise<void> {
      const preset = AI_PRESETS.find((candidate) => candidate.id === id)!;
      const { content, selectedText } = readDocument();
      if (content === null) {
        fail('请先打开一个文档。');
        return Promise.resolve();
      }
      const text = documentText(content, selectedText);
      if (text.text.trim() === '') {
        fail('当前文档为空。');
        return Promise.resolve();
      }
      const instruction = presetInstruction(preset, text.text);
      // A conversation under way already holds the document: only the instruction goes.
      const started = ai.getState().getActiveMessages().length > 0;
      return send(started ? instruction : attachedPrompt(text, instruction));
    },

    /** Sends what the user typed, with the document (or the selection) when there is any text. */
    sendPrompt(typed: string): Promise<void> {
      const instruction = typed.trim();
      if (instruction === '') return Promise.resolve();
      const { content, selectedText } = readDocument();
      const text = documentText(content, selectedText);
      return send(text.text.trim() !== '' ? attachedPrompt(text, FREE_PROMPT_PREFIX + instruction) : instruction);
    },

    /**
     * Sends the last prompt again with the request for a better answer. The
     * reply it replaces leaves the conversation but goes with this request,
     * so the provider sees what it is to improve on.
     */
    regenerate(): Promise<void> {
      const { lastPrompt } = session.getState();
      if (lastPrompt === '') {
        toasts.getState().addToast('没有可重新生成的提示', 'info');
        return Promise.resolve();
      }
      const history = ai.getState().getActiveMessages();
      return send(enhancedPrompt(lastPrompt), history, () => ai.getState().removeLastAssistantMessage());
    },

    /** Tries the settings in the dialog (not the saved ones); yields the status line to show. */
    async testConnection(settings: ProviderSettings): Promise<{ ok: boolean; status: string }> {
      try {
        const result = await commands.testConnection(toAiConfig(settings));
        return result.success
          ? { ok: true, status: '✅ 连接成功！' }
          : { ok: false, status: `❌ ${result.error || '连接失败'}` };
      } catch (error) {
        return { ok: false, status: `❌ ${errorText(error)}` };
      }
    },

    /** Ends the request in flight; what arrived so far is kept. */
    async stop(): Promise<void> {
      const { streamId } = session.getState();
      if (streamId === null) return;
      try {
        await commands.stopChat(streamId);
      } catch (error) {
        console.error('[AiPanel] llm_chat_stop failed:', error);
      }
    },
  };
}

export type Assistant = ReturnType<typeof createAssistant>;
