// Reading and driving the interface's page in the real window, the way a
// user sees and uses it.
import { By } from 'selenium-webdriver';

export const text = (driver, selector) =>
  driver.executeScript('const e = document.querySelector(arguments[0]); return e ? e.textContent : null;', selector);

export const texts = (driver, selector) =>
  driver.executeScript('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent);', selector);

export const exists = (driver, selector) =>
  driver.executeScript('return document.querySelector(arguments[0]) !== null;', selector);

/** The tab names, each with "*" when its document is modified. */
export const tabs = (driver) =>
  driver.executeScript(
    "return [...document.querySelectorAll('[role=tab]')].map((tab) => tab.querySelector('.tab-name').textContent + (tab.querySelector('.modified-mark') ? '*' : ''));",
  );

export async function waitFor(driver, condition, message, timeout = 10000) {
  await driver.wait(async () => (await condition()) === true, timeout, message);
}

/** The frame replaces the splash screen about 3.8 s after the page loaded. */
export async function waitForFrame(driver) {
  await waitFor(driver, () => exists(driver, '.app-frame'), 'the frame did not replace the splash screen');
}

/** Presses keys together: the modifiers held while the last key is typed. */
export async function chord(driver, ...keys) {
  const actions = driver.actions();
  const modifiers = keys.slice(0, -1);
  for (const key of modifiers) actions.keyDown(key);
  actions.sendKeys(keys.at(-1));
  for (const key of modifiers.reverse()) actions.keyUp(key);
  await actions.perform();
}

export async function clickButton(driver, label) {
  const button = await driver.findElement(By.xpath(`//button[normalize-space(.)='${label}']`));
  await button.click();
}

/** Presses a mouse button on the element matching `selector` whose text starts with `label`, the way menu entries are chosen. */
export async function pressOn(driver, selector, label) {
  await driver.executeScript(
    `const entry = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim().startsWith(arguments[1]));
     entry.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0 }));`,
    selector,
    label,
  );
}

/** Puts the caret right after `shown` in the text of the element `editor` (a selector), as a click there would. */
export async function caretAfter(driver, editor, shown) {
  const found = await driver.executeScript(
    `const editor = document.querySelector(arguments[1]);
     const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
     for (let node = walker.nextNode(); node; node = walker.nextNode()) {
       const at = node.data.indexOf(arguments[0]);
       if (at < 0) continue;
       editor.focus();
       const range = document.createRange();
       range.setStart(node, at + arguments[0].length);
       range.collapse(true);
       getSelection().removeAllRanges();
       getSelection().addRange(range);
       return true;
     }
     return false;`,
    shown,
    editor,
  );
  if (!found) throw new Error(`no text "${shown}" in the view`);
}
