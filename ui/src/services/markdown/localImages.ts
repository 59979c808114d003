import type { MarkdownIt } from 'markdown-it';
import { convertFileSrc } from '../native/assetUrl';

const LOADABLE_AS_IS = ['http://', 'https://', 'data:'];

// markdown-it percent-encodes link targets ("\" becomes "%5C", non-ASCII letters
// their UTF-8 bytes); the shell needs the path as the author wrote it.
function writtenPath(src: string): string {
  try {
    return decodeURIComponent(src);
  } catch {
    return src;
  }
}

/**
 * Images with a local path are loaded through the shell's asset URLs. A
 * relative path is passed on as written: rendering does not know where the
 * document lives.
 */
export function localImagesThroughAssetUrls(md: MarkdownIt): void {
  const renderImage = md.renderer.rules.image!;
  md.renderer.rules.image = (tokens, idx, options, env, self) => {
    const token = tokens[idx];
    const src = String(token.attrGet('src') ?? '');
    if (src && !LOADABLE_AS_IS.some((prefix) => src.startsWith(prefix))) {
      try {
        token.attrSet('src', convertFileSrc(writtenPath(src)));
      } catch (error) {
        console.error('Failed to convert image path:', error);
      }
    }
    return renderImage(tokens, idx, options, env, self);
  };
}
