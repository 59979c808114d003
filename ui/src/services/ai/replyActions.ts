import type { StoreApi } from 'zustand';
import type { EditorCommands } from '../../actions/editing/editorCommands';
import type { EditorStore, OpenDocument } from '../../stores/editorStore';
import type { ToastStore } from '../../stores/toastStore';
import { parseMarkdown } from '../markdown/markdownService';
import { sanitizeRenderedHtml } from '../markdown/sanitize';
import type { ShellClipboard } from '../shellClipboard';
import { insertAfterRichBlock, insertBelow, replaceRange, replaceRichRange, selectionInside } from './replyPlacement';

/**
 * The view a reply goes into: the Markdown text, or the rich view's editable
 * element with the operation that changes it and hands its Markdown to the
 * document.
 */
export type ReplyTarget =
  | { kind: 'source' }
  | { kind: 'rich'; element: HTMLElement | null; change: (edit: () => void) => void };

/** The rich view when the editing commands act on it, else the source text. */
export function replyTargetOf(commands: Pick<EditorCommands, 'surface'>): () => ReplyTarget {
  return () => {
    const current = commands.surface();
    if (current?.kind !== 'rich') return { kind: 'source' };
    return { kind: 'rich', element: current.element, change: (edit) => current.changePage(edit) };
  };
}

export interface ReplyActionsDependencies {
  editor: StoreApi<EditorStore>;
  toasts: StoreApi<ToastStore>;
  clipboard: ShellClipboard;
  /** Changes the source text (typing not yet pushed included) as one undo step. */
  source: Pick<EditorCommands, 'changeSourceText'>;
  target: () => ReplyTarget;
  pageSelection?: () => Selection | null;
}

const NO_DOCUMENT = '请先打开一个文档';
const UNAVAILABLE = '编辑器不可用';

/** Copy, replace and insert of a reply, each ending in a toast that says what happened. */
export function createReplyActions({
  editor,
  toasts,
  clipboard,
  source,
  target,
  pageSelection = () => window.getSelection(),
}: ReplyActionsDependencies) {
  const toast: ToastStore['addToast'] = (...args) => toasts.getState().addToast(...args);

  const activeDocument = () => {
    const { files, activeFileId } = editor.getState();
    return files.find((file) => file.id === activeFileId);
  };

  const rendered = (reply: string, document: OpenDocument) =>
    sanitizeRenderedHtml(parseMarkdown(reply, document.path), document.path);

  /** Runs the rich form when the rich view is the target: done, refused with a toast, or not the rich view. */
  function inRichView(
    emptySelectionMessage: string,
    allowCollapsed: boolean,
    change: (element: HTMLElement, range: Range, selection: Selection) => void,
  ): 'done' | 'refused' | 'not-rich' {
    const view = target();
    if (view.kind !== 'rich') return 'not-rich';
    if (!view.element) {
      toast(UNAVAILABLE, 'error');
      return 'refused';
    }
    const selection = pageSelection();
    const range = selectionInside(view.element, selection);
    if (!range || (!allowCollapsed && range.collapsed)) {
      toast(emptySelectionMessage, 'info');
      return 'refused';
    }
    const element = view.element;
    view.change(() => change(element, range, selection!));
    return 'done';
  }

  return {
    async copy(reply: string): Promise<void> {
      try {
        await clipboard.writeText(reply);
        toast('已复制到剪贴板', 'success');
      } catch (error) {
        console.error('[AiPanel] copy failed:', error);
        toast('复制失败，请重试', 'error');
      }
    },

    /** Puts the reply in place of the selection. */
    replace(reply: string): void {
      const document = activeDocument();
      if (!document) {
        toast(NO_DOCUMENT, 'info');
        return;
      }
      const message = '请先在文档中选中要替换的文本';
      const rich = inRichView(message, false, (_element, range, selection) =>
        replaceRichRange(range, rendered(reply, document), selection),
      );
      if (rich === 'refused') return;
      if (rich === 'not-rich') {
        if (!editor.getState().selectionRange) {
          toast(message, 'info');
          return;
        }
        source.changeSourceText(({ text, selection }) => {
          const replaced = replaceRange(text, selection, reply);
          return { text: replaced.text, selection: { start: replaced.caret, end: replaced.caret } };
        });
      }
      editor.getState().setSelectedText('');
      toast('已替换选中文本', 'success');
    },

    /** Puts the reply on new lines below where the selection ends; the selection stays. */
    insert(reply: string): void {
      const document = activeDocument();
      if (!document) {
        toast(NO_DOCUMENT, 'info');
        return;
      }
      const message = '请先在文档中选中文本，以确定插入位置';
      const rich = inRichView(message, true, (element, range) =>
        insertAfterRichBlock(element, range, rendered(reply, document)),
      );
      if (rich === 'refused') return;
      if (rich === 'not-rich') {
        if (!editor.getState().selectionRange) {
          toast(message, 'info');
          return;
        }
        source.changeSourceText(({ text, selection }) => ({ text: insertBelow(text, selection.end, reply), selection }));
      }
      toast('已插入到选中文本下方', 'success');
    },
  };
}

export type ReplyActions = ReturnType<typeof createReplyActions>;
