import { useToastStore, type ToastType } from '../stores/toastStore';

const MARKS: Record<ToastType, string> = { success: '✓', error: '✕', info: 'ℹ', warning: '⚠' };

/** The transient messages, stacked upwards from the bottom middle of the window, the newest lowest. */
export function ToastContainer() {
  const toasts = useToastStore((state) => state.toasts);
  const removeToast = useToastStore((state) => state.removeToast);
  return (
    <div className="toast-container">
      {toasts.map((toast) => (
        <div key={toast.id} className={`toast toast-${toast.type}`} role="alert">
          <span className="toast-mark">{MARKS[toast.type]}</span>
          <span className="toast-message">{toast.message}</span>
          {toast.actions?.map((action) => (
            <button
              key={action.label}
              type="button"
              className="toast-action"
              onClick={() => {
                removeToast(toast.id);
                action.run();
              }}
            >
              {action.label}
            </button>
          ))}
          <button type="button" className="toast-close" aria-label="关闭" onClick={() => removeToast(toast.id)}>
            ✕
          </button>
        </div>
      ))}
    </div>
  );
}
