import type { RenderRequest } from './blockRendering';
import { applyEdit, editBetween, type TextEdit } from './textEdits';

/**
 * What the page posts to the preview's worker for each text: the whole
 * text the first time, then only the edit from the text posted before, so
 * a key typed in a long document does not copy all of it across.
 */
export type RenderMessage = { documentPath: string } & ({ text: string } | { edit: TextEdit });

/** The page's side: turns each request into a message, remembering what was posted. */
export function createRenderMessages() {
  let posted: string | null = null;
  return (request: RenderRequest): RenderMessage => {
    const { text, documentPath } = request;
    const message = posted === null ? { documentPath, text } : { documentPath, edit: editBetween(posted, text) };
    posted = text;
    return message;
  };
}

/** The worker's side: the texts again, from messages taken in the order they were posted. */
export function createRenderRequests() {
  let text = '';
  return (message: RenderMessage): RenderRequest => {
    text = 'text' in message ? message.text : applyEdit(text, message.edit);
    return { text, documentPath: message.documentPath };
  };
}
