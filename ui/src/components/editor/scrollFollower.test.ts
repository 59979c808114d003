import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { followScroll } from './scrollFollower';

function pane(scrollHeight: number, clientHeight: number): HTMLElement {
  const element = document.createElement('div');
  Object.defineProperty(element, 'scrollHeight', { value: scrollHeight });
  Object.defineProperty(element, 'clientHeight', { value: clientHeight });
  return element;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('followScroll', () => {
  it.each([
    { leaderTop: 0, followerTop: 0, what: 'the top with the top' },
    { leaderTop: 450, followerTop: 1350, what: 'the middle with the middle' },
    { leaderTop: 900, followerTop: 2700, what: 'the end with the end' },
  ])('lines up $what', ({ leaderTop, followerTop }) => {
    const leader = pane(1000, 100);
    const follower = pane(3000, 300);
    follower.scrollTop = 77;
    followScroll(leader, follower);
    leader.scrollTop = leaderTop;
    leader.dispatchEvent(new Event('scroll'));
    vi.advanceTimersToNextFrame();
    expect(follower.scrollTop).toBe(followerTop);
  });

  it('leaves the follower at its top when the leader cannot scroll, and stops when told', () => {
    const leader = pane(100, 100);
    const follower = pane(3000, 300);
    const stop = followScroll(leader, follower);
    leader.dispatchEvent(new Event('scroll'));
    vi.advanceTimersToNextFrame();
    expect(follower.scrollTop).toBe(0);

    stop();
    const tall = pane(1000, 100);
    followScroll(tall, follower)();
    tall.scrollTop = 900;
    tall.dispatchEvent(new Event('scroll'));
    vi.advanceTimersToNextFrame();
    expect(follower.scrollTop).toBe(0);
  });

  it('makes no move while held, and follows again after', () => {
    const leader = pane(1000, 100);
    const follower = pane(3000, 300);
    let held = true;
    followScroll(leader, follower, () => held);
    leader.scrollTop = 450;
    leader.dispatchEvent(new Event('scroll'));
    vi.advanceTimersToNextFrame();
    expect(follower.scrollTop).toBe(0);

    held = false;
    leader.dispatchEvent(new Event('scroll'));
    vi.advanceTimersToNextFrame();
    expect(follower.scrollTop).toBe(1350);
  });
});
