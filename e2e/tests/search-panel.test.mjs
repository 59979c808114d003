// The search-in-files panel in the real program: a large folder with live
// progress and the stop button, and a replace across files with the open
// documents following the files on disk.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startProgram, invoke, queueDialogAnswers, screenshot, workFolder } from '../support/program.mjs';
import { chord, clickButton, pressOn, tabs, text, waitFor, waitForFrame } from '../support/page.mjs';
import { showSourceView, sourceField, sourceText } from '../support/sourceField.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'search-'));
});

async function openPanel(driver, entry) {
  await clickButton(driver, '编辑 ▼');
  await pressOn(driver, '#portal-root [role=menuitem]', entry);
  await waitFor(driver, async () => (await text(driver, '.search-panel')) !== null, 'the search panel did not open');
}

async function fill(driver, selector, value) {
  const field = await driver.findElement(By.css(selector));
  await field.clear();
  await field.sendKeys(value);
}

const buttonShown = (driver, label) =>
  driver.executeScript(
    'return [...document.querySelectorAll(".search-panel button")].some((b) => b.textContent.trim() === arguments[0]);',
    label,
  );

test('a search of 20,000 files shows its progress live and ends at the stop button', async () => {
  const tree = join(folder, 'large');
  // Lines outside ASCII full of words that start like the query but are
  // longer: with whole words asked for, every one is looked at and passed
  // over, so the run lasts about a second on two cores instead of a fifth.
  const filler = `Ä ${'needles '.repeat(9)}needled\n`.repeat(160);
  for (let group = 0; group < 20; group += 1) {
    const sub = join(tree, `group${group}`);
    mkdirSync(sub, { recursive: true });
    for (let file = 0; file < 1000; file += 1) writeFileSync(join(sub, `f${file}.md`), `${filler}needle ${group}-${file}\n`);
  }
  const driver = await startProgram();
  after(() => driver.quit());
  await waitForFrame(driver);
  await openPanel(driver, '在文件中查找');
  await fill(driver, '.search-query', 'needle');
  await fill(driver, '.search-folder', tree);
  await driver.findElement(By.css('.search-option[title="全字匹配"] input')).click();

  // Every width the progress bar takes from the moment the search starts. The
  // stop button is pressed as soon as the bar shows progress, from the page:
  // a press that waited for the test's WebDriver round trips could find the
  // search over.
  await driver.executeScript(`
    window.__bar = [];
    new MutationObserver(() => {
      const fill = document.querySelector('.search-progress-fill');
      if (!fill || window.__bar.at(-1) === fill.style.width) return;
      window.__bar.push(fill.style.width);
      const moving = window.__bar.filter((width) => parseFloat(width) > 0 && parseFloat(width) < 100);
      const stop = [...document.querySelectorAll('.search-panel button')].find((b) => b.textContent.trim() === '⏹ 停止');
      if (moving.length > 0 && stop && !window.__stopped) {
        window.__stopped = true;
        stop.click();
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['style'] });`);
  await clickButton(driver, '搜索');
  await waitFor(driver, () => driver.executeScript('return window.__stopped === true;'), 'the progress bar did not move', 30000);
  await waitFor(driver, () => buttonShown(driver, '搜索'), 'the search did not end after the stop button', 30000);
  await screenshot(driver, 'search-stopped');

  const widths = await driver.executeScript('return window.__bar.map((width) => parseFloat(width));');
  assert.ok(widths.some((width) => width > 0 && width < 100), `the bar did not move: ${widths}`);
  assert.deepEqual(widths, [...widths].sort((a, b) => a - b), 'the bar went backwards');
  const summary = await text(driver, '.search-summary span');
  const [, matches, files] = /^共 (\d+) 个匹配，(\d+) 个文件$/.exec(summary);
  assert.equal(matches, files);
  assert.ok(Number(files) > 0 && Number(files) < 20000, `the stopped search still went through every file: ${summary}`);
});

test('replace across files rewrites them on disk and the open documents follow', async (t) => {
  const tree = join(folder, 'replace');
  mkdirSync(join(tree, 'sub'), { recursive: true });
  const files = {
    'open.md': 'foo one\nfoo two 中文foo\n',
    'edited.md': 'foo edited\n',
    'none.md': 'nothing here\n',
    'sub/deep.txt': 'a foo\r\nb\r\n',
  };
  for (const [name, content] of Object.entries(files)) writeFileSync(join(tree, name), content);
  const onDisk = (name) => readFileSync(join(tree, name), 'utf8');

  const driver = await startProgram([join(tree, 'open.md')]);
  after(() => driver.quit());
  await waitForFrame(driver);
  await waitFor(driver, async () => (await tabs(driver)).join() === 'open.md', 'open.md did not open');
  queueDialogAnswers(join(tree, 'edited.md'));
  await chord(driver, Key.CONTROL, 'o');
  await waitFor(driver, async () => (await tabs(driver)).length === 2, 'edited.md did not open');
  await showSourceView(driver);
  await chord(driver, Key.CONTROL, Key.END);
  await sourceField(driver).sendKeys(' mine');
  await waitFor(driver, async () => (await tabs(driver)).join() === 'open.md,edited.md*', 'edited.md is not modified');

  await openPanel(driver, '在文件中替换');
  await fill(driver, '.search-query', 'foo');
  await fill(driver, '.search-folder', tree);
  const replaceAll = () => driver.findElement(By.xpath("//button[normalize-space(.)='替换全部']"));

  await t.test('"替换全部" waits for a search that found something', async () => {
    assert.equal(await (await replaceAll()).isEnabled(), false);
    await driver.findElement(By.css('.search-query')).sendKeys(Key.ENTER);
    await waitFor(driver, async () => (await text(driver, '.search-summary span')) === '共 5 个匹配，3 个文件', 'no results');
    assert.equal(await (await replaceAll()).isEnabled(), true);
    const marks = await driver.executeScript("return [...document.querySelectorAll('.result-match')].map((mark) => mark.parentElement.textContent + ' → ' + mark.textContent);");
    assert.ok(marks.includes('foo two 中文foo → foo') && marks.filter((mark) => mark.startsWith('foo two')).length === 2);
    await screenshot(driver, 'search-results');
  });

  await t.test('a match opens its file', async () => {
    const rows = await driver.findElements(By.css('.result-match-row'));
    const labels = await Promise.all(rows.map((row) => row.getText()));
    await rows[labels.findIndex((label) => label.startsWith('L1') && label.includes('foo one'))].click();
    await waitFor(driver, async () => (await text(driver, '[data-testid="titlebar-title"]')) === 'open.md', 'open.md was not activated');
  });

  await t.test('the report of all results goes to the clipboard', async () => {
    const area = await driver.findElement(By.css('.search-results'));
    await driver.actions().contextClick(area).perform();
    await driver.findElement(By.xpath("//button[normalize-space(.)='📋 拷贝全部结果']")).click();
    await waitFor(driver, async () => ((await invoke(driver, 'shell:clipboard_read')) ?? '').startsWith('搜索关键词'), 'nothing was copied');
    const report = (await invoke(driver, 'shell:clipboard_read')).split('\n');
    assert.deepEqual(report.slice(0, 3), ['搜索关键词: "foo"', `搜索目录: ${tree}`, '结果数: 3 个文件, 5 处匹配']);
    assert.ok(report.includes('  L2: foo two 中文foo'));
  });

  await t.test('the files on disk are rewritten, an open document is reloaded and a modified one named', async () => {
    await fill(driver, '.search-replacement', 'bar');
    await (await replaceAll()).click();
    await waitFor(driver, () => onDisk('open.md') === 'bar one\nbar two 中文bar\n', 'open.md was not rewritten');
    await waitFor(driver, async () => (await text(driver, '.toast-warning .toast-message')) !== null, 'no warning');
    assert.equal(await text(driver, '.toast-warning .toast-message'), '以下文档有未保存的修改，其文件已在磁盘上被替换，未重新载入：edited.md');
    assert.equal(onDisk('edited.md'), 'bar edited\n');
    assert.equal(onDisk('sub/deep.txt'), 'a bar\r\nb\r\n');
    assert.equal(onDisk('none.md'), 'nothing here\n');

    assert.deepEqual(await tabs(driver), ['open.md', 'edited.md*']);
    assert.equal(await sourceText(driver), 'bar one\nbar two 中文bar\n');
    await driver.findElement(By.xpath("//div[@role='tab'][.//span[text()='edited.md']]")).click();
    assert.equal(await sourceText(driver), 'foo edited\n mine');
    await screenshot(driver, 'search-replaced');
  });
});
