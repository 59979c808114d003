import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createToastStore } from './toastStore';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const ids = (store: ReturnType<typeof createToastStore>) => store.getState().toasts.map((toast) => toast.id);

describe('ToastStore', () => {
  it('numbers toasts from 1 and shows info for 3 seconds by default', () => {
    const store = createToastStore();
    store.getState().addToast('saved');
    store.getState().addToast('failed', 'error', 5000);
    expect(store.getState().toasts).toEqual([
      { id: 'toast-1', message: 'saved', type: 'info', duration: 3000 },
      { id: 'toast-2', message: 'failed', type: 'error', duration: 5000 },
    ]);

    vi.advanceTimersByTime(2999);
    expect(ids(store)).toEqual(['toast-1', 'toast-2']);
    vi.advanceTimersByTime(1);
    expect(ids(store)).toEqual(['toast-2']);
    vi.advanceTimersByTime(2000);
    expect(ids(store)).toEqual([]);
  });

  it('keeps counting after toasts are gone, and keeps a 0-duration toast until removed', () => {
    const store = createToastStore();
    const sticky = store.getState().addToast('stays', 'warning', 0);
    store.getState().removeToast(store.getState().addToast('gone'));
    vi.advanceTimersByTime(60_000);
    expect(ids(store)).toEqual([sticky]);

    expect(store.getState().addToast('next')).toBe('toast-3');
    store.getState().removeToast(sticky);
    expect(ids(store)).toEqual(['toast-3']);
  });
});
