import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { useAiSessionStore } from '../../stores/aiSessionStore';
import { useAiStore, type AiMessage } from '../../stores/aiStore';
import { useAppServices } from '../AppServicesContext';

const NO_MESSAGES: AiMessage[] = [];

function Bubble({ role, children }: { role: AiMessage['role']; children: ReactNode }) {
  return (
    <div className={`ai-message ai-message-${role}`}>
      <div className="ai-avatar" aria-hidden="true">
        {role === 'user' ? 'Me' : 'AI'}
      </div>
      <div className="ai-message-body">{children}</div>
    </div>
  );
}

interface ReplyButtonProps {
  title: string;
  label: string;
  disabled: boolean;
  onPress: () => void;
}

/** Pressing it leaves the focus and the selection in the document, where the reply may go. */
function ReplyButton({ title, label, disabled, onPress }: ReplyButtonProps) {
  return (
    <button type="button" title={title} disabled={disabled} onMouseDown={(event) => event.preventDefault()} onClick={onPress}>
      {label}
    </button>
  );
}

function ReplyActions({ reply, disabled }: { reply: string; disabled: boolean }) {
  const { replies, assistant } = useAppServices();
  return (
    <div className="ai-reply-actions">
      <ReplyButton title="复制到剪贴板" label="📋 复制" disabled={disabled} onPress={() => void replies.copy(reply)} />
      <ReplyButton title="替换文档中选中的文本" label="🔄 替换" disabled={disabled} onPress={() => replies.replace(reply)} />
      <ReplyButton title="插入到选中文本的下一行" label="⬇ 插入" disabled={disabled} onPress={() => replies.insert(reply)} />
      <ReplyButton
        title="对回复不满意？重新生成"
        label="🔁 重新生成"
        disabled={disabled}
        onPress={() => void assistant.regenerate()}
      />
    </div>
  );
}

/** The active conversation, the reply on its way, and the error line. */
export function AiMessageList({ hasDocument }: { hasDocument: boolean }) {
  const messages = useAiStore(
    (state) => state.conversations.find((conversation) => conversation.id === state.activeConversationId)?.messages ?? NO_MESSAGES,
  );
  const isProcessing = useAiStore((state) => state.isProcessing);
  const activeId = useAiStore((state) => state.activeConversationId);
  const errorLine = useAiSessionStore((state) => state.errorLine);
  const streamedText = useAiSessionStore((state) =>
    state.streamConversationId === activeId ? state.streamedText : '',
  );
  const listRef = useRef<HTMLDivElement>(null);

  // The list's own smooth scrolling (style) takes it to the end.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [messages, isProcessing, streamedText]);

  return (
    <div className="ai-message-list" ref={listRef} data-testid="ai-messages">
      {messages.length === 0 && !isProcessing ? (
        <div className="ai-empty">
          <div className="ai-empty-icon" aria-hidden="true">
            🤖
          </div>
          <div className="ai-empty-title">AI 写作助手</div>
          {hasDocument ? (
            <>
              <p>点击上方快捷操作或输入自定义指令，</p>
              <p>AI 将读取当前文档进行处理。</p>
            </>
          ) : (
            <p>请先打开一个 Markdown 文档。</p>
          )}
        </div>
      ) : (
        messages.map((message, index) => (
          <Bubble key={`${message.id}-${index}`} role={message.role}>
            <div className="ai-message-text">{message.content}</div>
            {message.role === 'assistant' && message.content.trim() !== '' && (
              <ReplyActions reply={message.content} disabled={isProcessing} />
            )}
          </Bubble>
        ))
      )}
      {isProcessing && (
        <Bubble role="assistant">
          {streamedText !== '' && <div className="ai-message-text ai-streaming">{streamedText}</div>}
          <div className="ai-typing" aria-label="AI 处理中">
            <span />
            <span />
            <span />
          </div>
        </Bubble>
      )}
      {errorLine !== '' && (
        <div className="ai-error" role="alert">
          {errorLine}
        </div>
      )}
    </div>
  );
}
