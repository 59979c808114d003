import { useEffect, useRef, useState } from 'react';
import { AI_PRESETS, characterCount } from '../../services/ai/prompts';
import { useAiSessionStore } from '../../stores/aiSessionStore';
import { useAiStore } from '../../stores/aiStore';
import { useEditorStore } from '../../stores/editorStore';
import { useAppServices } from '../AppServicesContext';
import { AiMessageList } from './AiMessageList';
import { AiPanelSplitter } from './AiPanelSplitter';
import { AiSettingsDialog } from './AiSettingsDialog';
import { ConversationMenu } from './ConversationMenu';

function ProviderRow() {
  const providers = useAiStore((state) => state.providers);
  const activeProvider = useAiStore((state) => state.activeProvider);
  const hasKey = useAiStore((state) => (state.configs[state.activeProvider]?.apiKey ?? '') !== '');
  const hasMessages = useAiStore(
    (state) => (state.conversations.find((c) => c.id === state.activeConversationId)?.messages.length ?? 0) > 0,
  );
  const ai = useAiStore.getState();

  return (
    <div className="ai-provider-row">
      <span aria-hidden="true">🤖</span>
      <select
        className="ai-provider-select"
        aria-label="AI 服务商"
        value={activeProvider}
        onChange={(event) => ai.setActiveProvider(event.currentTarget.value)}
      >
        {providers.map((provider) => (
          <option key={provider.id} value={provider.id}>
            {provider.name}
          </option>
        ))}
      </select>
      <button
        type="button"
        className="ai-icon-button"
        title={hasKey ? '已配置 API Key' : '未配置 API Key，点击设置'}
        onClick={() => ai.setShowSettings(true)}
      >
        {hasKey ? '🔑' : '⚠️'}
      </button>
      {hasMessages && (
        <button
          type="button"
          className="ai-icon-button"
          title="清空当前对话"
          onClick={() => {
            ai.clearMessages();
            useAiSessionStore.getState().setErrorLine('');
          }}
        >
          🗑️
        </button>
      )}
      <button type="button" className="ai-icon-button" title="关闭 AI 面板" onClick={() => ai.setPanelVisible(false)}>
        ✕
      </button>
    </div>
  );
}

function DocumentRow() {
  const name = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId)?.name);
  const selectedText = useEditorStore((state) => state.selectedText);
  if (name === undefined) return null;
  return (
    <div className="ai-document-row">
      <span className="ai-document-name">{`📄 ${name || '未命名文档'}`}</span>
      {selectedText.trim() !== '' && (
        <>
          <span className="ai-selection-chip">{`📌 已选中 ${characterCount(selectedText)} 个字符`}</span>
          <button
            type="button"
            className="ai-clear-selection"
            title="清除选中范围，恢复全文操作"
            onClick={() => useEditorStore.getState().setSelectedText('')}
          >
            ✕ 清除
          </button>
        </>
      )}
    </div>
  );
}

function PromptInput() {
  const { assistant } = useAppServices();
  const isProcessing = useAiStore((state) => state.isProcessing);
  const [draft, setDraft] = useState('');
  const field = useRef<HTMLTextAreaElement>(null);

  useEffect(() => field.current?.focus(), []);

  const send = () => {
    if (draft.trim() === '' || isProcessing) return;
    void assistant.sendPrompt(draft);
    setDraft('');
  };

  return (
    <div className="ai-input">
      <textarea
        ref={field}
        className="ai-input-field"
        rows={2}
        aria-label="提示词"
        placeholder={isProcessing ? 'AI 处理中...' : '输入提示词，Enter 发送...'}
        disabled={isProcessing}
        value={draft}
        onChange={(event) => setDraft(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
            event.preventDefault();
            send();
          }
        }}
      />
      {isProcessing ? (
        <button type="button" className="ai-stop" title="停止生成" onClick={() => void assistant.stop()}>
          ⏹ 停止
        </button>
      ) : (
        <button type="button" className="ai-send" disabled={draft.trim() === ''} onClick={send}>
          发送
        </button>
      )}
    </div>
  );
}

/**
 * The assistant's side panel at the right of the editor: conversations,
 * provider, the document it reads, one-click operations, the replies and
 * the prompt field. The settings dialog's choice of provider lasts as long
 * as the panel.
 */
export function AiPanel() {
  const { assistant } = useAppServices();
  const hasDocument = useEditorStore((state) => state.files.some((file) => file.id === state.activeFileId));
  const isProcessing = useAiStore((state) => state.isProcessing);
  const showSettings = useAiStore((state) => state.showSettings);
  const width = useAiSessionStore((state) => state.panelWidth);
  const [dialogProvider, setDialogProvider] = useState(() => useAiStore.getState().activeProvider);
  const panelRef = useRef<HTMLElement>(null);

  useEffect(() => {
    void assistant.loadProviders();
    const { conversations, activeConversationId, switchConversation } = useAiStore.getState();
    if (activeConversationId === null && conversations.length > 0) switchConversation(conversations.at(-1)!.id);
    // The error line and the last prompt are the panel's: they go when it is hidden.
    return () => useAiSessionStore.getState().reset();
  }, [assistant]);

  return (
    <aside className="ai-panel" ref={panelRef} style={{ width }} aria-label="AI 助手">
      <AiPanelSplitter workArea={() => panelRef.current?.parentElement ?? null} onResize={useAiSessionStore.getState().setPanelWidth} />
      <div className="ai-panel-inner">
        <ConversationMenu />
        <ProviderRow />
        <DocumentRow />
        <div className="ai-presets">
          {AI_PRESETS.map((preset) => (
            <button
              key={preset.id}
              type="button"
              className="ai-preset"
              disabled={isProcessing || !hasDocument}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => void assistant.runPreset(preset.id)}
            >
              {preset.label}
            </button>
          ))}
        </div>
        <AiMessageList hasDocument={hasDocument} />
        <PromptInput />
      </div>
      {showSettings && (
        <AiSettingsDialog
          provider={dialogProvider}
          onProviderChange={setDialogProvider}
          onClose={() => useAiStore.getState().setShowSettings(false)}
        />
      )}
    </aside>
  );
}
