import type { ScheduleFrame } from '../services/frameCoalescer';

/** Animation frames that come only when the test says so. */
export function createManualFrames() {
  let waiting = new Set<() => void>();
  const schedule: ScheduleFrame = (callback) => {
    waiting.add(callback);
    return () => waiting.delete(callback);
  };
  return {
    schedule,
    pending: () => waiting.size,
    /** Runs the callbacks waiting for this frame. */
    runFrame: () => {
      const now = waiting;
      waiting = new Set();
      now.forEach((callback) => callback());
    },
  };
}
