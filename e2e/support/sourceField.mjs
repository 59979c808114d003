// The source field as the tests reach it: the editable part of the editor,
// and its text as the user sees it (the field keeps only the lines in view
// in the page, so this is for short documents).
import { By } from 'selenium-webdriver';

export const SOURCE_FIELD = '.source-view .cm-content';

export const sourceField = (driver) => driver.findElement(By.css(SOURCE_FIELD));

export const sourceText = (driver) =>
  driver.executeScript(
    `return [...document.querySelectorAll('${SOURCE_FIELD} .cm-line')]
       .map((line) => (line.querySelector('.cm-placeholder') ? '' : line.textContent))
       .join('\\n');`,
  );
