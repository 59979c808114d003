import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFrameCoalescer, FRAME_FALLBACK_MS, nextAnimationFrame } from './frameCoalescer';

beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] }));
afterEach(() => vi.useRealTimers());

describe('nextAnimationFrame', () => {
  it('runs at the next frame, once, and not at the fallback time as well', () => {
    const callback = vi.fn();
    nextAnimationFrame(callback);
    vi.advanceTimersToNextFrame();
    expect(callback).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(FRAME_FALLBACK_MS);
    expect(callback).toHaveBeenCalledTimes(1);
  });

  it('runs after the fallback time when no frame comes, and not again at a later frame', () => {
    const callback = vi.fn();
    const frames = vi.spyOn(globalThis, 'requestAnimationFrame').mockImplementation(() => 1);
    nextAnimationFrame(callback);
    vi.advanceTimersByTime(FRAME_FALLBACK_MS - 1);
    expect(callback).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(callback).toHaveBeenCalledTimes(1);
    frames.mockRestore();
  });

  it('does nothing once cancelled', () => {
    const callback = vi.fn();
    nextAnimationFrame(callback)();
    vi.advanceTimersByTime(FRAME_FALLBACK_MS * 2);
    expect(callback).not.toHaveBeenCalled();
  });
});

describe('createFrameCoalescer', () => {
  it('applies the last of many values once per frame, and nothing when dropped', () => {
    const applied: number[] = [];
    const coalescer = createFrameCoalescer<number>((value) => applied.push(value));
    for (let value = 1; value <= 500; value += 1) coalescer.push(value);
    vi.advanceTimersToNextFrame();
    coalescer.push(501);
    coalescer.push(502);
    vi.advanceTimersToNextFrame();
    coalescer.push(503);
    coalescer.drop();
    vi.advanceTimersByTime(FRAME_FALLBACK_MS * 2);
    expect(applied).toEqual([500, 502]);

    coalescer.push(504);
    coalescer.flush();
    vi.advanceTimersByTime(FRAME_FALLBACK_MS * 2);
    expect(applied).toEqual([500, 502, 504]);
  });
});
