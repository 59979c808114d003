/**
 * Copies text with the page's own copy command, through a hidden text field
 * added for the moment: the way left when the clipboard refuses. Throws when
 * the page refuses too.
 */
export function copyThroughPage(text: string): void {
  const field = document.createElement('textarea');
  field.value = text;
  field.setAttribute('readonly', '');
  field.style.position = 'fixed';
  field.style.top = '-1000px';
  field.style.opacity = '0';
  document.body.appendChild(field);
  try {
    field.select();
    if (!document.execCommand('copy')) throw new Error('the copy command was refused');
  } finally {
    field.remove();
  }
}
