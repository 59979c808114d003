import { useEffect, useRef, useState } from 'react';
import { NEW_CONVERSATION_TITLE, useAiStore } from '../../stores/aiStore';
import { useAiSessionStore } from '../../stores/aiSessionStore';

const titleOf = (title: string) => title || NEW_CONVERSATION_TITLE;

interface Renaming {
  id: string;
  draft: string;
}

/** The active conversation's title; pressed, the list of conversations to switch to, rename, delete or start. */
export function ConversationMenu() {
  const conversations = useAiStore((state) => state.conversations);
  const activeId = useAiStore((state) => state.activeConversationId);
  const [open, setOpen] = useState(false);
  const [renaming, setRenamingState] = useState<Renaming | null>(null);
  // What blur and Enter read: a field that goes away after Escape may still report a blur.
  const renamingNow = useRef<Renaming | null>(null);
  const setRenaming = (value: Renaming | null) => {
    renamingNow.current = value;
    setRenamingState(value);
  };
  const menuRef = useRef<HTMLDivElement>(null);
  const ai = useAiStore.getState();

  useEffect(() => {
    if (!open) return undefined;
    const closeOutside = (event: MouseEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) setOpen(false);
    };
    window.addEventListener('mousedown', closeOutside);
    return () => window.removeEventListener('mousedown', closeOutside);
  }, [open]);

  const active = conversations.find((conversation) => conversation.id === activeId);
  const close = () => {
    setOpen(false);
    setRenaming(null);
  };

  /** Keeps a rename that says something; an empty title changes nothing. */
  const finishRename = () => {
    const current = renamingNow.current;
    if (!current) return;
    const title = current.draft.trim();
    if (title !== '') ai.renameConversation(current.id, title);
    setRenaming(null);
  };

  return (
    <div className="ai-conversation-menu" ref={menuRef}>
      <button
        type="button"
        className="ai-conversation-button"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => (open ? close() : setOpen(true))}
      >
        <span aria-hidden="true">💬</span>
        <span className="ai-conversation-title">{titleOf(active?.title ?? '')}</span>
        <span aria-hidden="true">▾</span>
      </button>
      {open && (
        <div className="ai-conversation-list" role="menu">
          {[...conversations].reverse().map((conversation) => (
            <div
              key={conversation.id}
              role="menuitem"
              className={`ai-conversation-row${conversation.id === activeId ? ' ai-conversation-row-active' : ''}`}
              onClick={() => {
                if (renaming?.id === conversation.id) return;
                ai.switchConversation(conversation.id);
                close();
              }}
            >
              {renaming?.id === conversation.id ? (
                <input
                  className="ai-conversation-rename"
                  autoFocus
                  value={renaming.draft}
                  aria-label="对话标题"
                  onChange={(event) => setRenaming({ id: conversation.id, draft: event.currentTarget.value })}
                  onBlur={finishRename}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter') finishRename();
                    if (event.key === 'Escape') {
                      // The panel's dialogs close on Escape too: this one is the field's own.
                      event.stopPropagation();
                      setRenaming(null);
                    }
                  }}
                />
              ) : (
                <span className="ai-conversation-row-title">{titleOf(conversation.title)}</span>
              )}
              <span className="ai-conversation-count">{`${conversation.messages.length} 条`}</span>
              <span className="ai-conversation-row-actions">
                <button
                  type="button"
                  title="重命名"
                  onClick={(event) => {
                    event.stopPropagation();
                    setRenaming({ id: conversation.id, draft: conversation.title });
                  }}
                >
                  ✏️
                </button>
                {conversations.length > 1 && (
                  <button
                    type="button"
                    title="删除"
                    onClick={(event) => {
                      event.stopPropagation();
                      if (useAiStore.getState().conversations.length > 1) ai.deleteConversation(conversation.id);
                    }}
                  >
                    🗑️
                  </button>
                )}
              </span>
            </div>
          ))}
          <div
            role="menuitem"
            className="ai-conversation-row ai-conversation-new"
            onClick={() => {
              ai.createConversation();
              useAiSessionStore.getState().setErrorLine('');
              close();
            }}
          >
            <span aria-hidden="true">+</span> 新建对话
          </div>
        </div>
      )}
    </div>
  );
}
