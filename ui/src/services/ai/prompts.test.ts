import { describe, expect, it } from 'vitest';
import {
  AI_PRESETS,
  attachedPrompt,
  documentText,
  enhancedPrompt,
  isMainlyChinese,
  presetInstruction,
  translateInstruction,
} from './prompts';

describe('the text an operation works on', () => {
  it.each([
    ['no document', null, 'sel', { text: '', fromSelection: false }],
    ['a selection', '# Doc\nbody', 'body', { text: 'body', fromSelection: true }],
    ['a blank selection', '# Doc\nbody', ' \n\t', { text: '# Doc\nbody', fromSelection: false }],
    ['no selection', '# Doc\nbody', '', { text: '# Doc\nbody', fromSelection: false }],
  ])('%s', (_case, content, selected, expected) => {
    expect(documentText(content, selected)).toEqual(expected);
  });
});

describe('attaching the text to an instruction', () => {
  it('names a selection with its length in characters, fenced by "---" lines', () => {
    const prompt = attachedPrompt({ text: 'twelve chars', fromSelection: true }, '请总结');
    expect(prompt).toBe('以下是文档中选中的文本（12 个字符）：\n\n---\ntwelve chars\n---\n\n请总结');
  });

  it('counts a character beyond the basic plane once', () => {
    expect(attachedPrompt({ text: 'a𠀀b', fromSelection: true }, 'x').split('\n')[0]).toBe('以下是文档中选中的文本（3 个字符）：');
  });

  it('heads the whole document with its own line', () => {
    expect(attachedPrompt({ text: 'doc', fromSelection: false }, 'go')).toBe('以下是当前文档内容：\n\n---\ndoc\n---\n\ngo');
  });
});

describe('which language a translation asks for', () => {
  const chinese = (count: number) => '中'.repeat(count);
  it.each([
    ['50 ideographs and 10 letters', chinese(50) + 'abcdefghij', '英文'],
    ['digits and punctuation only', '1234, 5678. (90)!', '中文'],
    ['English prose', 'The quick brown fox', '中文'],
    ['as many ideographs as letters', chinese(5) + 'abcde', '中文'],
    // 3 ideographs in 40 UTF-16 units: more than the letters, but not more than a tenth of the length.
    ['ideographs lost among digits', chinese(3) + '1'.repeat(37), '中文'],
    ['ideographs just above a tenth', chinese(5) + '1'.repeat(44), '英文'],
    ['extension A', '\u3400\u4DBF', '英文'],
    ['extension B (two UTF-16 units each)', '\u{20000}\u{20001}\u{2A6DF}', '英文'],
    ['extensions C to F', '\u{2A700}\u{2B740}\u{2B820}\u{2CEAF}', '英文'],
    ['compatibility ideographs', '\uF900\uFAFF', '英文'],
    ['kana and hangul are not ideographs', 'ひらがなカタカナ한국어', '中文'],
    ['just outside the ranges', '\u4DC0\uA000\u{2CEB0}', '中文'],
  ])('%s', (_case, text, target) => {
    expect(translateInstruction(text)).toBe(`请将以上文档内容翻译成${target}，保持原文格式和结构。`);
  });

  it('counts the length in UTF-16 units, where a far ideograph weighs two', () => {
    // 2 far ideographs: 4 units of 40; 2 > 40 / 10 is false.
    expect(isMainlyChinese('\u{20000}\u{20001}' + '1'.repeat(36))).toBe(false);
    expect(isMainlyChinese('\u{20000}\u{20001}' + '1'.repeat(10))).toBe(true);
  });
});

describe('the presets', () => {
  it('are the six operations in button order, the translate text chosen at run time', () => {
    expect(AI_PRESETS.map((preset) => preset.label)).toEqual(['📋 总结', '✨ 润色', '🌐 翻译', '📝 扩写', '📄 缩写', '💡 解释']);
    const translate = AI_PRESETS.find((preset) => preset.id === 'translate')!;
    expect(presetInstruction(translate, 'hello')).toBe('请将以上文档内容翻译成中文，保持原文格式和结构。');
    const summarize = AI_PRESETS[0];
    expect(presetInstruction(summarize, '中文')).toBe('请对以上文档内容进行简洁的总结，提取核心要点。');
  });
});

describe('the regenerate block', () => {
  it('follows the prompt after a blank line and a "---" line, and adds up when sent again', () => {
    const once = enhancedPrompt('请总结');
    const lines = once.split('\n');
    expect(lines.slice(0, 4)).toEqual(['请总结', '', '---', '【系统增强指令】']);
    expect(lines).toHaveLength(3 + 11);
    expect(lines[5]).toBe('');
    expect(lines[12]).toBe('');
    expect(lines.at(-1)).toBe('请以更高标准重新生成回答。');
    expect(enhancedPrompt(once).split('【系统增强指令】')).toHaveLength(3);
  });
});
