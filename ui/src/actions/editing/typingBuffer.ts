import type { CaretChange, TextRange } from '../../stores/editorStore';

/** How long typing rests before its text reaches the document. */
export const TYPING_PAUSE_MS = 300;

/** What a field holds now: read when the push happens, also after the field is gone. */
export interface FieldSnapshot {
  text: string;
  selection: TextRange | null;
}

export interface TypingBufferDependencies {
  /** The document's text of record, or undefined once it has closed. */
  contentOf: (documentId: string) => string | undefined;
  /** Gives the typed text to the document: one undo step. */
  push: (documentId: string, text: string, caret: CaretChange) => void;
}

interface Pending {
  documentId: string;
  read: () => FieldSnapshot;
  /** The caret before the first change of the burst, where an undo of it puts the caret back. */
  caretBefore: TextRange | null;
  timer: ReturnType<typeof setTimeout>;
}

/**
 * Typed text reaches the document after a pause in typing, so the
 * document, its undo history and whatever follows it change once per burst,
 * not once per key. The pending text belongs to the document it was typed
 * in, whatever is shown meanwhile; a document closed meanwhile gets nothing.
 */
export function createTypingBuffer({ contentOf, push }: TypingBufferDependencies) {
  let pending: Pending | null = null;

  function pushNow(): void {
    if (!pending) return;
    const { documentId, read, caretBefore, timer } = pending;
    clearTimeout(timer);
    pending = null;
    const content = contentOf(documentId);
    const { text, selection } = read();
    if (content === undefined || content === text) return;
    push(documentId, text, { before: caretBefore, after: selection });
  }

  return {
    /**
     * The field of `documentId` changed; `caretBefore` is its caret before
     * this change. Typing in another document first pushes what is pending.
     */
    typed(documentId: string, read: () => FieldSnapshot, caretBefore: TextRange | null): void {
      if (pending && pending.documentId !== documentId) pushNow();
      if (pending) clearTimeout(pending.timer);
      pending = {
        documentId,
        read,
        caretBefore: pending ? pending.caretBefore : caretBefore,
        timer: setTimeout(pushNow, TYPING_PAUSE_MS),
      };
    },

    /** Pushes pending typing at once: the field lost the focus, or a step of history or a command comes next. */
    flush: pushNow,

    /** Forgets pending typing of a document whose text was replaced from elsewhere. */
    cancel(documentId: string): void {
      if (pending?.documentId !== documentId) return;
      clearTimeout(pending.timer);
      pending = null;
    },

    pendingDocument: (): string | null => pending?.documentId ?? null,
  };
}

export type TypingBuffer = ReturnType<typeof createTypingBuffer>;
