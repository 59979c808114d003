// Links in the rich view: a plain click places the caret in the link's
// text, Ctrl+click opens it as the preview does (the window's link
// handling, which reads the document's path from the view). While the
// pointer rests on a link, its tooltip says how.
import { classifyLink, type LinkTarget } from '../../../services/linkTargets';

export const LINK_HINTS: Record<LinkTarget['kind'], string> = {
  external: 'Ctrl+单击在浏览器中打开',
  document: 'Ctrl+单击在新标签页中打开',
  anchor: 'Ctrl+单击跳转到此处',
  none: '',
};

const linkAt = (root: HTMLElement, target: EventTarget | null) => {
  const link = target instanceof Element ? target.closest('a[href]') : null;
  return link && root.contains(link) ? (link as HTMLAnchorElement) : null;
};

/**
 * Follows clicks and pointer moves over the links of `root`; yields the
 * operation that stops. A tooltip is put on a link only while the pointer
 * is on it and taken off before any key, so that a title the writer gave the
 * link is what the Markdown keeps.
 */
export function followRichLinks(root: HTMLElement, documentPath: () => string): () => void {
  let hinted: { link: HTMLAnchorElement; title: string | null } | null = null;

  const unhint = () => {
    if (!hinted) return;
    const { link, title } = hinted;
    if (title === null) link.removeAttribute('title');
    else link.setAttribute('title', title);
    hinted = null;
  };

  const onClick = (event: MouseEvent) => {
    const link = linkAt(root, event.target);
    if (!link) return;
    // Without Ctrl a click only places the caret.
    if (!(event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      return;
    }
    // Anchors and documents are the window's link handling; a web address is for the system.
    const target = classifyLink(link.getAttribute('href') ?? '', documentPath());
    if (target.kind !== 'external') return;
    // The web view follows no link inside an editable element: a plain one outside it, clicked now, goes to the system.
    event.preventDefault();
    const plain = root.ownerDocument.createElement('a');
    plain.href = target.url;
    plain.target = '_blank';
    plain.rel = 'noopener noreferrer';
    plain.hidden = true;
    root.ownerDocument.body.append(plain);
    plain.click();
    plain.remove();
  };

  const onOver = (event: MouseEvent) => {
    const link = linkAt(root, event.target);
    if (!link || hinted?.link === link) return;
    unhint();
    const hint = LINK_HINTS[classifyLink(link.getAttribute('href') ?? '', documentPath()).kind];
    if (!hint) return;
    const title = link.getAttribute('title');
    hinted = { link, title };
    link.setAttribute('title', title ? `${title}\n${hint}` : hint);
  };

  const onOut = (event: MouseEvent) => {
    if (hinted && !hinted.link.contains(event.relatedTarget as Node | null)) unhint();
  };

  root.addEventListener('click', onClick);
  root.addEventListener('mouseover', onOver);
  root.addEventListener('mouseout', onOut);
  root.addEventListener('keydown', unhint, true);
  return () => {
    unhint();
    root.removeEventListener('click', onClick);
    root.removeEventListener('mouseover', onOver);
    root.removeEventListener('mouseout', onOut);
    root.removeEventListener('keydown', unhint, true);
  };
}
