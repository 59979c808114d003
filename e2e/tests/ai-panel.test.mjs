// The AI panel against a provider of the test's own on the loopback
// interface: set up the custom provider, run a preset on a selection while
// the reply streams in, put replies into the document, regenerate, stop a
// request, and find the key again after a restart, in the keyring and never
// in local storage.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startFakeProvider } from '../support/fakeProvider.mjs';
import { invoke, screenshot, startProgram, workFolder } from '../support/program.mjs';
import { chord, clickButton, exists, tabs, text, texts, waitFor, waitForFrame } from '../support/page.mjs';
import { sourceField, sourceText } from '../support/sourceField.mjs';

const API_KEY = 'sk-e2e-秘密-key';
const DOCUMENT = 'Hello world\nsecond line';

let provider;
let path;
before(async () => {
  provider = await startFakeProvider();
  path = join(mkdtempSync(join(workFolder, 'ai-')), 'notes.md');
  writeFileSync(path, DOCUMENT);
});
after(() => provider.close());

const byTitle = (driver, title) => driver.findElement(By.css(`[title="${title}"]`));
const storedAiState = (driver) => driver.executeScript('return localStorage.getItem("inkpress-ai");');
const replies = (driver) => texts(driver, '.ai-message-assistant .ai-message-text:not(.ai-streaming)');

async function openPanel(driver) {
  await waitForFrame(driver);
  await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the document did not open');
  await byTitle(driver, 'AI 助手').click();
  await waitFor(driver, () => exists(driver, '.ai-panel option'), 'the panel shows no providers');
}

/** Selects the document's first line with the keyboard, as a user would. */
async function selectFirstLine(driver) {
  await sourceField(driver).click();
  await chord(driver, Key.CONTROL, Key.HOME);
  await chord(driver, Key.SHIFT, Key.END);
  await waitFor(driver, () => exists(driver, '.ai-selection-chip'), 'the panel shows no selection');
}

async function clickPanelButton(driver, label) {
  await driver.findElement(By.xpath(`//aside[contains(@class,'ai-panel')]//button[normalize-space(.)='${label}']`)).click();
}

async function waitForReplies(driver, count) {
  await waitFor(driver, async () => (await replies(driver)).length === count && !(await exists(driver, '.ai-typing')), `no reply ${count}`);
}

test('the assistant works on the document with a provider of ours, and the key is kept in the keyring', async (t) => {
  const driver = await startProgram([path]);
  let restarted = null;
  after(async () => {
    await driver.quit().catch(() => {});
    await restarted?.quit();
  });
  await openPanel(driver);

  await t.test('the custom provider is set up, tested and saved', async () => {
    await byTitle(driver, '未配置 API Key，点击设置').click();
    await clickButton(driver, '自定义 (OpenAI 兼容)');
    await driver.findElement(By.css('.ai-key-input')).sendKeys(API_KEY);
    const endpoint = driver.findElement(By.css('.ai-endpoint-input'));
    await endpoint.clear();
    await endpoint.sendKeys(provider.endpoint);
    const model = driver.findElement(By.css('.ai-model-input'));
    await model.clear();
    await model.sendKeys('e2e-model');

    await clickButton(driver, '测试连接');
    await waitFor(driver, async () => (await text(driver, '.ai-settings-status')) === '✅ 连接成功！', 'the test did not succeed');
    assert.equal(provider.requests.at(-1).authorization, `Bearer ${API_KEY}`);
    assert.equal(provider.requests.at(-1).body.model, 'e2e-model');

    await clickButton(driver, '保存配置');
    await waitFor(driver, async () => !(await exists(driver, '.ai-settings')), 'the dialog did not close after saving');
    assert.equal(await driver.findElement(By.css('.ai-provider-select')).getAttribute('value'), 'custom');
    assert.equal(await byTitle(driver, '已配置 API Key').getText(), '🔑');
    const stored = await storedAiState(driver);
    assert.equal(JSON.parse(stored).state.configs.custom.endpoint, provider.endpoint);
    assert.ok(!stored.includes(API_KEY), 'the key is in local storage');
  });

  await t.test('a preset on the selection streams its reply in', async () => {
    await selectFirstLine(driver);
    assert.equal(await text(driver, '.ai-selection-chip'), '📌 已选中 11 个字符');
    await clickPanelButton(driver, '📋 总结');
    const exchange = await provider.nextStream();
    assert.equal(exchange.url, '/v1/chat/completions');
    assert.equal(exchange.body.messages.at(-1).content.split('\n')[0], '以下是文档中选中的文本（11 个字符）：');
    assert.ok(exchange.body.messages.at(-1).content.includes('\n---\nHello world\n---\n'));

    exchange.send('Short ');
    await waitFor(driver, async () => (await text(driver, '.ai-streaming')) === 'Short ', 'the first piece is not shown');
    assert.equal(await driver.findElement(By.css('.ai-input-field')).getAttribute('placeholder'), 'AI 处理中...');
    exchange.send('summary');
    await waitFor(driver, async () => (await text(driver, '.ai-streaming')) === 'Short summary', 'the reply did not grow');
    await screenshot(driver, 'ai-streaming');
    exchange.finish();
    await waitForReplies(driver, 1);
    assert.deepEqual(await replies(driver), ['Short summary']);
  });

  await t.test('the reply replaces the selection, then goes below a new one', async () => {
    await clickPanelButton(driver, '🔄 替换');
    await waitFor(driver, async () => (await sourceText(driver)) === 'Short summary\nsecond line', 'the selection was not replaced');
    assert.equal(await exists(driver, '.ai-selection-chip'), false);

    await selectFirstLine(driver);
    await clickPanelButton(driver, '⬇ 插入');
    await waitFor(
      driver,
      async () => (await sourceText(driver)) === 'Short summary\nShort summary\nsecond line',
      'the reply was not inserted below the selection',
    );
    assert.deepEqual(await tabs(driver), ['notes.md*']);
  });

  await t.test('regenerate sends the conversation again with the request for a better answer', async () => {
    await clickPanelButton(driver, '🔁 重新生成');
    const exchange = await provider.nextStream();
    const roles = exchange.body.messages.map((message) => message.role);
    assert.deepEqual(roles.filter((role) => role !== 'system'), ['user', 'assistant', 'user']);
    assert.ok(exchange.body.messages.at(-1).content.includes('【系统增强指令】'));
    exchange.send('Better summary');
    exchange.finish();
    await waitForReplies(driver, 1);
    assert.deepEqual(await replies(driver), ['Better summary']);
  });

  await t.test('a request stopped half way keeps what arrived', async () => {
    const field = driver.findElement(By.css('.ai-input-field'));
    await field.sendKeys('继续写', Key.ENTER);
    const exchange = await provider.nextStream();
    exchange.send('Partial');
    await waitFor(driver, async () => (await text(driver, '.ai-streaming')) === 'Partial', 'the piece is not shown');
    await clickPanelButton(driver, '⏹ 停止');
    await waitForReplies(driver, 2);
    assert.deepEqual(await replies(driver), ['Better summary', 'Partial']);
    await waitFor(driver, async () => exchange.closed, 'the request to the provider was not ended');
    assert.equal(await text(driver, '.ai-error'), null);
  });

  await t.test('after a restart the key comes back from the keyring, and local storage still lacks it', async () => {
    await driver.quit();
    restarted = await startProgram([path]);
    await openPanel(restarted);
    await waitFor(restarted, () => exists(restarted, '[title="已配置 API Key"]'), 'the key did not come back');
    const stored = await storedAiState(restarted);
    assert.equal(JSON.parse(stored).state.configs.custom.apiKey, '');
    assert.ok(!stored.includes(API_KEY), 'the key is in local storage');
    assert.deepEqual(await invoke(restarted, 'llm_key_read', { provider: 'custom' }), { available: true, api_key: API_KEY, message: null });

    // The conversation is kept too, and the key works.
    assert.deepEqual(await replies(restarted), ['Better summary', 'Partial']);
    await restarted.findElement(By.css('.ai-input-field')).sendKeys('again', Key.ENTER);
    const exchange = await provider.nextStream();
    assert.equal(exchange.authorization, `Bearer ${API_KEY}`);
    exchange.send('done');
    exchange.finish();
    await waitForReplies(restarted, 3);
  });
});
