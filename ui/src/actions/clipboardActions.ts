import type { Action, ActionContext } from './types';

const TAG = '[EditMenu]';

/** Cut: the selection goes to the clipboard, then leaves the text as one undo step. */
async function cut({ commands, clipboard }: ActionContext): Promise<void> {
  console.log(`${TAG} 剪切 - 开始`);
  const text = commands.selectedText();
  if (!text) {
    console.log(`${TAG} 剪切 - 跳过: 没有选中文本`);
    return;
  }
  try {
    await clipboard.writeText(text);
  } catch (error) {
    console.error(`${TAG} 剪切 - 失败:`, error);
    return;
  }
  // The clipboard is written while the user may go on: only the text that was copied is removed.
  if (commands.selectedText() !== text) {
    console.log(`${TAG} 剪切 - 跳过删除: 选中的文本已改变`);
    return;
  }
  commands.insertText('');
  console.log(`${TAG} 剪切 - 成功, 长度: ${text.length}`);
}

async function copy({ commands, clipboard }: ActionContext): Promise<void> {
  console.log(`${TAG} 复制 - 开始`);
  const text = commands.selectedText();
  if (!text) {
    console.log(`${TAG} 复制 - 跳过: 没有选中文本`);
    return;
  }
  try {
    await clipboard.writeText(text);
  } catch (error) {
    console.error(`${TAG} 复制 - 失败:`, error);
    return;
  }
  commands.focusEditor();
  console.log(`${TAG} 复制 - 成功, 长度: ${text.length}`);
}

async function paste({ commands, clipboard }: ActionContext): Promise<void> {
  console.log(`${TAG} 粘贴 - 开始`);
  let text: string | null;
  try {
    text = await clipboard.readText();
  } catch (error) {
    console.error(`${TAG} 粘贴 - 失败:`, error);
    return;
  }
  if (!text) {
    console.log(`${TAG} 粘贴 - 跳过: 剪贴板为空`);
    return;
  }
  commands.insertText(text);
  console.log(`${TAG} 粘贴 - 成功, 长度: ${text.length}`);
}

function selectAll({ commands }: ActionContext): void {
  console.log(`${TAG} 全选`);
  commands.selectAll();
}

/** The edit menu's clipboard entries, through the shell's clipboard. */
export const clipboardActions: Action[] = [
  { name: 'cut', perform: cut },
  { name: 'copy', perform: copy },
  { name: 'paste', perform: paste },
  { name: 'selectAll', perform: selectAll },
];
