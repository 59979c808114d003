// Office documents as a user moves them: a document exported to Word, Excel
// and PowerPoint through the export menu and dialogs, each file imported back
// through the import dialog, and Office files dropped on the editor from
// another window.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { chord, exists, pressOn, tabs, text, waitFor } from '../support/page.mjs';
import { invoke, queueDialogAnswers, startProgram, workFolder, WINDOW_TITLE } from '../support/program.mjs';

const support = join(import.meta.dirname, '..', 'support');
let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'office-'));
});

const PLAN = `# Project Plan

## Goals

Deliver the first release.

## Tasks

| Task | Owner |
|------|-------|
| Design | Ann |
| Build | Bob |
`;

// Every toast shown since the program started, oldest first: they go after
// three seconds, sooner than a busy machine may let a test look.
const RECORD_TOASTS = `
  window.__toastsSeen = [];
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes)
        if (node.nodeType === Node.ELEMENT_NODE)
          for (const message of [node, ...node.querySelectorAll('.toast-message')])
            if (message.matches('.toast-message')) window.__toastsSeen.push(message.textContent);
  }).observe(document.body, { childList: true, subtree: true });`;
const toasts = (driver) => driver.executeScript('return window.__toastsSeen;');
const inDialog = (driver, label) =>
  driver.findElement(By.xpath(`//div[@role='dialog']//button[normalize-space(.)='${label}']`));
const dialogField = (driver) =>
  driver.executeScript("return document.querySelector('[role=dialog] input[type=text]').value;");

async function startWith(path) {
  const driver = await startProgram([path]);
  try {
    await waitFor(driver, () => exists(driver, '[role=tab]'), 'the document did not open', 60000);
    await driver.executeScript(RECORD_TOASTS);
    // The menu knows the Office tool works once the start-up check has answered.
    await driver.findElement(By.xpath("//button[normalize-space(.)='导出 ▼']")).click();
    const officeHeading = () =>
      driver.executeScript("return document.querySelectorAll('#portal-root .menu-heading')[1]?.textContent ?? null;");
    await waitFor(driver, async () => (await officeHeading()) === 'Office 格式', 'the Office tool is not available', 30000);
    await driver.findElement(By.xpath("//button[normalize-space(.)='导出 ▼']")).click();
  } catch (error) {
    await driver.quit();
    throw error;
  }
  return driver;
}

/** Saves the active document (a new one asks where) and gives back what was written. */
async function savedText(driver, path) {
  queueDialogAnswers(path);
  await chord(driver, Key.CONTROL, 's');
  await waitFor(driver, () => existsSync(path), `nothing was saved to ${path}`);
  return readFileSync(path, 'utf8');
}

/** What an Office file holds, read by Python's Office libraries (see office_contents.py). */
const contents = (path) =>
  JSON.parse(execFileSync('/usr/bin/python3', [join(support, 'office_contents.py'), path], { encoding: 'utf8' }));

test('a document goes to Word, Excel and PowerPoint and comes back through the import dialog', async (t) => {
  const plan = join(folder, 'plan.md');
  writeFileSync(plan, PLAN);
  const driver = await startWith(plan);
  t.after(() => driver.quit());

  const kinds = [
    {
      entry: '📘 导出 Word 文档 (.docx)', file: 'plan-word.docx', button: '导出', done: '成功导出为 Word: ', type: 'Word 文档 (.docx)',
      // The table of contents the dialog asks for by default (its entries are links python-docx reads no text
      // from), the headings in their styles, the table a Word table.
      written: { paragraphs: [['目录', false], ['', false], ['', false], ['', false], ['Project Plan', false], ['Goals', false], ['Deliver the first release.', false], ['Tasks', false]], tables: [[['Task', 'Owner'], ['Design', 'Ann'], ['Build', 'Bob']]] },
      back: ['Project Plan', 'Goals', 'Deliver the first release.', '| Design | Ann |'],
    },
    {
      entry: '📗 导出 Excel 表格 (.xlsx)', file: 'plan-excel.xlsx', button: '导出', done: '成功导出为 Excel: ', type: 'Excel 表格 (.xlsx)',
      written: { sheets: { Sheet1: [['Task', 'Owner'], ['Design', 'Ann'], ['Build', 'Bob']] } },
      back: ['| Task | Owner |', '| Design | Ann |', '| Build | Bob |'],
    },
    {
      entry: '📙 导出 PPT 演示文稿 (.pptx)', file: 'plan-slides.pptx', button: '导出 PPT', done: '成功导出为 PPT: ', type: 'PPT 大纲 (.pptx)',
      written: { slides: [['Project Plan'], ['Goals', 'Deliver the first release.'], ['Tasks', 'Task', 'Owner', 'Design', 'Ann', 'Build', 'Bob']] },
      back: ['Project Plan', 'Goals', 'Deliver the first release.', 'Tasks'],
    },
  ];
  for (const kind of kinds) {
    await t.test(`${kind.type}: exported, imported back, saved as Markdown`, async () => {
      // Each import opens a document of its own: the plan is exported from its tab.
      await driver.findElement(By.xpath("//*[@role='tab'][.//*[@class='tab-name' and normalize-space(.)='plan.md']]")).click();
      await waitFor(driver, async () => (await text(driver, '[role=tab][aria-selected=true] .tab-name')) === 'plan.md', 'the plan is not active');

      const exported = join(folder, kind.file);
      await driver.findElement(By.xpath("//button[normalize-space(.)='导出 ▼']")).click();
      await pressOn(driver, '#portal-root [role=menuitem]', kind.entry);
      queueDialogAnswers(exported);
      await inDialog(driver, '浏览...').click();
      await waitFor(driver, async () => (await dialogField(driver)) === exported, 'the chosen path is not shown');
      await inDialog(driver, kind.button).click();
      await waitFor(driver, async () => (await toasts(driver)).includes(kind.done + exported), 'no success message', 60000);
      assert.equal(await exists(driver, '[role=dialog]'), false);
      assert.deepEqual(contents(exported), kind.written);

      await driver.findElement(By.xpath("//div[@class='toolbar']//button[normalize-space(.)='导入']")).click();
      queueDialogAnswers(exported);
      await inDialog(driver, '浏览...').click();
      await waitFor(driver, async () => (await dialogField(driver)) === exported, 'the chosen file is not shown');
      // The type follows the chosen file's extension, whatever was chosen before.
      const chosenType = await text(driver, '[role=dialog] [aria-checked=true]');
      assert.equal(chosenType, kind.type);
      await inDialog(driver, '导入').click();
      const name = kind.file.replace(/\.[a-z]+$/, '.md');
      await waitFor(driver, async () => (await tabs(driver)).includes(name), `no tab ${name}`, 60000);
      assert.ok((await toasts(driver)).includes(`成功导入 ${kind.type}`));
      assert.equal(await text(driver, '[role=tab][aria-selected=true] .tab-name'), name);

      const markdown = await savedText(driver, join(folder, `back-${name}`));
      for (const expected of kind.back) assert.ok(markdown.includes(expected), `"${expected}" missing from:\n${markdown}`);
    });
  }
});

test('Office files dropped on the editor open as new documents, other files are ignored', async (t) => {
  const notes = join(folder, 'notes.md');
  writeFileSync(notes, '# Notes\n');
  // Pictures dropped go into the document; a file of another kind is left alone.
  const other = join(folder, 'data.csv');
  writeFileSync(other, 'a,b\n1,2\n');
  const driver = await startWith(notes);
  t.after(() => driver.quit());
  const report = join(folder, 'report.docx');
  const exported = await invoke(driver, 'office_export_word', { content: '# Quarterly figures\n\nSales grew.', outputPath: report });
  assert.equal(exported.content, report);

  // A window of its own offers the files; the mouse drags them onto the editor.
  const source = spawn('/usr/bin/python3', [join(support, 'drag_source.py'), '1300', '100', other, report], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  t.after(() => source.kill());
  await new Promise((resolve, reject) => {
    source.stdout.once('data', resolve);
    source.once('exit', (code) => reject(new Error(`the drag source ended (${code}) before it was shown`)));
  });
  const area = await driver.executeScript(
    "const r = document.querySelector('.editor-area').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
  );
  const geometry = execFileSync('xdotool', ['search', '--name', `^${WINDOW_TITLE}$`, 'getwindowgeometry', '--shell'], { encoding: 'utf8' });
  const [x, y] = ['X', 'Y'].map((key) => Number(geometry.match(new RegExp(`^${key}=(\\d+)`, 'm'))[1]));
  const [targetX, targetY] = [Math.round(x + area[0]), Math.round(y + area[1])];
  execFileSync('xdotool', [
    'mousemove', '1360', '160', 'mousedown', '1', 'sleep', '0.3',
    'mousemove', '1330', '180', 'sleep', '0.3',
    'mousemove', String(targetX), String(targetY), 'sleep', '0.5',
    'mousemove', String(targetX + 10), String(targetY + 10),
  ]);
  await waitFor(driver, () => exists(driver, '.drop-zone-overlay'), 'the editor does not show where to drop');
  assert.equal(await text(driver, '.drop-zone-overlay'), '释放以导入 Office 文件支持 .docx / .xlsx / .pptx');
  execFileSync('xdotool', ['mouseup', '1']);

  await waitFor(driver, async () => (await tabs(driver)).includes('report.md'), 'the dropped Word file did not open', 60000);
  assert.deepEqual(await tabs(driver), ['notes.md', 'report.md']);
  const messages = await toasts(driver);
  assert.ok(messages.includes('正在导入 report.docx...'), messages.join(' | '));
  assert.ok(messages.includes('成功导入 report.docx'), messages.join(' | '));
  assert.ok(!messages.some((message) => message.includes('data.csv')), messages.join(' | '));
  assert.equal(await exists(driver, '.drop-zone-overlay'), false);
  const markdown = await savedText(driver, join(folder, 'report-back.md'));
  assert.ok(markdown.includes('Quarterly figures') && markdown.includes('Sales grew.'), markdown);
});
