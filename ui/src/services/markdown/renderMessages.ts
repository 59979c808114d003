import type { RenderRequest } from './blockRendering';
import { applyTextChange, textChange, type TextChange } from '../../actions/editing/textChange';

/**
 * What the page posts to the preview's worker for each text: the whole
 * text the first time, then only the edit from the text posted before, so
 * a key typed in a long document does not copy all of it across.
 */
export type RenderMessage = { documentPath: string } & ({ text: string } | { edit: TextChange });

/** The page's side: turns each request into a message, remembering what was posted. */
export function createRenderMessages() {
  let posted: string | null = null;
  return (request: RenderRequest): RenderMessage => {
    const { text, documentPath } = request;
    const message = posted === null ? { documentPath, text } : { documentPath, edit: textChange(posted, text) };
    posted = text;
    return message;
  };
}

/** The worker's side: the texts again, from messages taken in the order they were posted. */
export function createRenderRequests() {
  let text = '';
  return (message: RenderMessage): RenderRequest => {
    text = 'text' in message ? message.text : applyTextChange(text, message.edit);
    return { text, documentPath: message.documentPath };
  };
}
