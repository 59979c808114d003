/** Runs a callback before the next repaint; yields what cancels it. */
export type ScheduleFrame = (callback: () => void) => () => void;

/** How long a value may wait when the page draws no frames (it is hidden, or busy taking a burst of events). */
export const FRAME_FALLBACK_MS = 100;

/** The next animation frame, or a timer when no frame comes first. */
export const nextAnimationFrame: ScheduleFrame = (callback) => {
  const cancel = () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
  const run = () => {
    cancel();
    callback();
  };
  const frame = requestAnimationFrame(run);
  const timer = setTimeout(run, FRAME_FALLBACK_MS);
  return cancel;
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
