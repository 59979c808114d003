// The source field as the tests reach it: the editable part of the editor,
// and its text as the user sees it (the field keeps only the lines in view
// in the page, so this is for short documents). The program starts in the
// rich view: reaching the field switches to the source view first.
import { By, WebElementPromise } from 'selenium-webdriver';

export const SOURCE_FIELD = '.source-view .cm-content';

const present = (driver, selector) => driver.executeScript('return document.querySelector(arguments[0]) !== null;', selector);

/** Switches from the rich view to the source view, as the tool bar's "源码" button does. */
export async function showSourceView(driver) {
  if (await present(driver, SOURCE_FIELD)) return;
  if (!(await present(driver, '.wysiwyg-view'))) return;
  await driver.findElement(By.css('button[title="源码编辑模式"]')).click();
  await driver.wait(() => present(driver, SOURCE_FIELD), 10000, 'the source view did not come');
}

/** The field's element; like `findElement`, its actions can be called before it is found. */
export function sourceField(driver) {
  return new WebElementPromise(driver, showSourceView(driver).then(() => driver.findElement(By.css(SOURCE_FIELD))));
}

export async function sourceText(driver) {
  await showSourceView(driver);
  return driver.executeScript(
    `return [...document.querySelectorAll('${SOURCE_FIELD} .cm-line')]
       .map((line) => (line.querySelector('.cm-placeholder') ? '' : line.textContent))
       .join('\\n');`,
  );
}
