/** Runs a callback before the next repaint; yields what cancels it. */
export type ScheduleFrame = (callback: () => void) => () => void;

export const nextAnimationFrame: ScheduleFrame = (callback) => {
  const handle = requestAnimationFrame(() => callback());
  return () => cancelAnimationFrame(handle);
};

/**
 * Hands values to `apply` at most once per frame: of the values pushed
 * between two frames only the last is applied, so a burst of thousands of
 * events costs one page update per frame.
 */
export function createFrameCoalescer<T>(apply: (value: T) => void, schedule: ScheduleFrame = nextAnimationFrame) {
  let pending: { value: T } | null = null;
  let cancelFrame: (() => void) | null = null;

  function applyPending(): void {
    cancelFrame?.();
    cancelFrame = null;
    const taken = pending;
    pending = null;
    if (taken) apply(taken.value);
  }

  return {
    push(value: T): void {
      pending = { value };
      cancelFrame ??= schedule(applyPending);
    },
    /** Applies a waiting value now. */
    flush: applyPending,
    /** Forgets a waiting value. */
    drop(): void {
      cancelFrame?.();
      cancelFrame = null;
      pending = null;
    },
  };
}
