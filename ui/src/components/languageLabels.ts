const LANGUAGE_CLASS = /language-(\w+)/;

/**
 * Marks code blocks that name their language in a "language-…" class (code
 * written as raw HTML; the highlighter's blocks carry no such class) with a
 * small label in the block's top right corner.
 */
export function addLanguageLabels(container: Element): void {
  for (const code of container.querySelectorAll<HTMLElement>('pre code')) {
    const language = LANGUAGE_CLASS.exec(code.className)?.[1];
    const pre = code.closest('pre');
    if (!language || !pre || pre.querySelector('.lang-tag')) continue;
    const label = document.createElement('span');
    label.className = 'lang-tag';
    label.textContent = language;
    Object.assign(label.style, {
      position: 'absolute',
      top: '8px',
      right: '8px',
      fontSize: '12px',
      color: 'var(--text-muted)',
    });
    pre.style.position = 'relative';
    pre.appendChild(label);
  }
}
