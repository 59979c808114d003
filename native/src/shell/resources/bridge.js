// The page's way to native code. This script runs in the program's own
// script world of the top frame only; the page's scripts and any frame cannot
// see the message handler. The page talks to it through DOM events whose
// detail is JSON text (text is all that crosses between script worlds):
//
//   "inkpress:call"  {id, command, args}  from the page; cancelled here to say
//                                         that the bridge took it
//   "inkpress:reply" {id, ok, value} or {id, ok: false, error}
//   "inkpress:event" {event, payload}     sent by the program itself
(() => {
  const handler = window.webkit.messageHandlers.inkpress;
  // `window` follows the frame to each new page; `page` stays this one. An
  // answer that comes after a reload belongs to a page that is gone, and must
  // not reach the new one, whose call ids start again at 1.
  const page = document;
  const answer = (text) => {
    if (window.document === page) window.dispatchEvent(new CustomEvent('inkpress:reply', { detail: text }));
  };

  window.addEventListener('inkpress:call', (event) => {
    const request = String(event.detail);
    let id;
    try {
      id = JSON.parse(request).id;
    } catch {
      return;
    }
    if (typeof id !== 'number') return;
    event.preventDefault();
    const key = JSON.stringify(id);
    handler.postMessage(request).then(
      (value) => answer(`{"id":${key},"ok":true,"value":${value}}`),
      (error) => answer(JSON.stringify({ id, ok: false, error: String(error && error.message) })),
    );
  });
})();
