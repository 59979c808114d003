// Renders the split preview's text away from the page's thread: the page
// only sanitises and puts in the pieces that changed. Texts are answered in
// the order they arrive, one patch each.
import { createPieceRenderer } from './blockRendering';
import { createRenderRequests, type RenderMessage } from './renderMessages';
import { createMarkdownRenderer } from './renderer';

const render = createPieceRenderer(createMarkdownRenderer());
const requestOf = createRenderRequests();

self.onmessage = ({ data }: MessageEvent<RenderMessage>) => {
  self.postMessage(render(requestOf(data)));
};
