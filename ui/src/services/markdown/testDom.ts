/** Parses HTML into a detached element so tests can query what the renderer made. */
export function htmlToElement(html: string): HTMLElement {
  const container = document.createElement('div');
  container.innerHTML = html;
  return container;
}
