/**
 * The native shell serves local files under the "asset" scheme: the whole
 * absolute path, percent-encoded as one component, after the fixed host.
 */
export const ASSET_URL_PREFIX = 'asset://localhost/';

export function convertFileSrc(path: string): string {
  return ASSET_URL_PREFIX + encodeURIComponent(path);
}
