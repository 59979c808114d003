/**
 * Keeps `follower` scrolled to the same share of its height as `leader`: the
 * split preview follows the source field. Both ends line up exactly, so the
 * top and the end of the text show together. Moves are made once a frame;
 * none while `held` says so (a jump to a line places both panes itself).
 * Returns the function that stops following.
 */
export function followScroll(leader: HTMLElement, follower: HTMLElement, held: () => boolean = () => false): () => void {
  let frame: number | null = null;
  const follow = () => {
    frame = null;
    if (held()) return;
    const range = leader.scrollHeight - leader.clientHeight;
    const share = range > 0 ? leader.scrollTop / range : 0;
    follower.scrollTop = Math.round(share * Math.max(0, follower.scrollHeight - follower.clientHeight));
  };
  const onScroll = () => {
    if (frame === null) frame = requestAnimationFrame(follow);
  };
  leader.addEventListener('scroll', onScroll, { passive: true });
  return () => {
    leader.removeEventListener('scroll', onScroll);
    if (frame !== null) cancelAnimationFrame(frame);
  };
}
