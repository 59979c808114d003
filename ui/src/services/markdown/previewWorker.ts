// Renders the split preview's text away from the page's thread: the page
// only sanitises and puts in the pieces that changed. Texts are answered in
// the order they arrive, one patch each.
import { createPieceRenderer, type RenderRequest } from './blockRendering';
import { createMarkdownRenderer } from './renderer';

const render = createPieceRenderer(createMarkdownRenderer());

self.onmessage = ({ data }: MessageEvent<RenderRequest>) => {
  self.postMessage(render(data));
};
