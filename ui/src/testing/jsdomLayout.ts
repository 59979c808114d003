// jsdom lays nothing out, and has no measuring of text ranges at all. The
// source field measures them (for the caret and for scrolling): here they
// measure as empty, as everything else in jsdom does.
const emptyRect = () => new DOMRect(0, 0, 0, 0);

if (!Range.prototype.getClientRects) {
  Range.prototype.getClientRects = function getClientRects() {
    return Object.assign([], { item: () => null }) as unknown as DOMRectList;
  };
}
if (!Range.prototype.getBoundingClientRect) {
  Range.prototype.getBoundingClientRect = emptyRect;
}
