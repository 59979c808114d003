/**
 * The page allows style elements only with the nonce the program gave this
 * load of the page; what makes its styles at run time puts it on them.
 */
export function pageStyleNonce(): string {
  return document.querySelector('meta[name="inkpress-style-nonce"]')?.getAttribute('content') ?? '';
}
