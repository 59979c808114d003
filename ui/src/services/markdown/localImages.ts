import type { Env, MarkdownIt } from 'markdown-it';
import { decodeWrittenPath, resolveAgainstDocument } from '../documentPaths';
import { convertFileSrc } from '../native/assetUrl';

const LOADABLE_AS_IS = ['http://', 'https://', 'data:'];

/** What markdown-it is given besides the text: the place of the document, when it has one. */
export interface RenderEnv extends Env {
  documentPath?: string;
}

/**
 * The address the page loads an image from. Web and data addresses load as
 * they are; a local path goes through the shell's asset URLs, a relative one
 * taken from the document's folder. The path is given as the author wrote it
 * (markdown-it percent-encodes link targets: "\" becomes "%5C", letters
 * beyond ASCII their UTF-8 bytes). A path the shell cannot convert is
 * reported and left as written.
 */
export function imageSource(src: string, documentPath = ''): string {
  if (!src || LOADABLE_AS_IS.some((prefix) => src.startsWith(prefix))) return src;
  try {
    return convertFileSrc(resolveAgainstDocument(documentPath, decodeWrittenPath(src)));
  } catch (error) {
    console.error('Failed to convert image path:', error);
    return src;
  }
}

/** Images with a local path are loaded through the shell's asset URLs. */
export function localImagesThroughAssetUrls(md: MarkdownIt): void {
  const renderImage = md.renderer.rules.image!;
  md.renderer.rules.image = (tokens, idx, options, env: RenderEnv | undefined, self) => {
    const token = tokens[idx];
    token.attrSet('src', imageSource(String(token.attrGet('src') ?? ''), env?.documentPath));
    return renderImage(tokens, idx, options, env, self);
  };
}
