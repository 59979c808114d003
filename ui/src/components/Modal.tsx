import { useEffect, useRef, type ReactNode } from 'react';

export type ModalSize = 'sm' | 'md' | 'lg';

interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title?: string;
  size?: ModalSize;
  children?: ReactNode;
}

const FIELDS = 'input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled])';
const FOCUSABLE = `${FIELDS}, button:not([disabled]), a[href], [tabindex]:not([tabindex="-1"])`;

/**
 * Where typing goes when a dialog opens: its first field, else the first
 * thing in it that takes the focus, else the dialog itself.
 */
function focusFirstField(box: HTMLElement): void {
  const content = box.querySelector<HTMLElement>('.modal-content');
  const target = content?.querySelector<HTMLElement>(FIELDS) ?? content?.querySelector<HTMLElement>(FOCUSABLE) ?? box;
  target.focus();
}

/**
 * The shared dialog frame: dims the window; Escape or a press on the dimmed
 * area closes it. It opens with the focus on its first field and gives the
 * focus back to where it was when it closes.
 */
export function Modal({ isOpen, onClose, title, size = 'md', children }: ModalProps) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!isOpen || !box.current) return;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (!box.current.contains(document.activeElement)) focusFirstField(box.current);
    return () => {
      if (before?.isConnected) before.focus();
    };
  }, [isOpen]);

  useEffect(() => {
    if (!isOpen) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [isOpen, onClose]);

  if (!isOpen) return null;
  return (
    <div
      className="modal-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div ref={box} className={`modal-box modal-${size}`} role="dialog" aria-modal="true" aria-label={title} tabIndex={-1}>
        {title !== undefined && (
          <div className="modal-header">
            <h2 className="modal-title">{title}</h2>
            <button type="button" className="modal-close" aria-label="关闭" onClick={onClose}>
              ×
            </button>
          </div>
        )}
        <div className="modal-content">{children}</div>
      </div>
    </div>
  );
}
