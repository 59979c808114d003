import { create } from 'zustand';

export type ToastType = 'success' | 'error' | 'info' | 'warning';

/** A button on a toast; pressing it also closes the toast. */
export interface ToastAction {
  label: string;
  run: () => void;
}

export interface Toast {
  id: string;
  message: string;
  type: ToastType;
  /** Milliseconds on screen; 0 keeps the toast until it is closed. */
  duration: number;
  /** Buttons shown after the message, in order. */
  actions?: ToastAction[];
}

export interface ToastStore {
  /** Oldest first. */
  toasts: Toast[];
  /** Shows a message and yields its id. */
  addToast: (message: string, type?: ToastType, duration?: number, actions?: ToastAction[]) => string;
  removeToast: (id: string) => void;
}

export const DEFAULT_TOAST_DURATION = 3000;

export function createToastStore() {
  let counter = 0;
  return create<ToastStore>()((set, get) => ({
    toasts: [],

    addToast: (message, type = 'info', duration = DEFAULT_TOAST_DURATION, actions) => {
      counter += 1;
      const id = `toast-${counter}`;
      const toast: Toast = actions?.length ? { id, message, type, duration, actions } : { id, message, type, duration };
      set((state) => ({ toasts: [...state.toasts, toast] }));
      if (duration > 0) setTimeout(() => get().removeToast(id), duration);
      return id;
    },

    removeToast: (id) => set((state) => ({ toasts: state.toasts.filter((toast) => toast.id !== id) })),
  }));
}

export const useToastStore = createToastStore();
