// The texts the assistant sends: the one-click operations, the system
// prompt, the way the document is attached to an instruction, and the block
// a regenerated request carries.

export type AiPresetId = 'summarize' | 'polish' | 'translate' | 'expand' | 'condense' | 'explain';

export interface AiPreset {
  id: AiPresetId;
  label: string;
  /** For "translate", only a stand-in: the language is chosen from the text each time (`translateInstruction`). */
  instruction: string;
}

export const AI_PRESETS: readonly AiPreset[] = [
  { id: 'summarize', label: '📋 总结', instruction: '请对以上文档内容进行简洁的总结，提取核心要点。' },
  { id: 'polish', label: '✨ 润色', instruction: '请润色以上文档，使其表达更流畅、专业，同时保留原意和结构。' },
  { id: 'translate', label: '🌐 翻译', instruction: '请将以上文档内容翻译成英文，保持原文格式和结构。' },
  { id: 'expand', label: '📝 扩写', instruction: '请对以上文档内容进行扩展和丰富，补充更多细节和说明。' },
  { id: 'condense', label: '📄 缩写', instruction: '请压缩以上文档内容，保留核心信息，删除冗余表述。' },
  { id: 'explain', label: '💡 解释', instruction: '请用通俗易懂的语言解释以上文档中的关键概念和术语。' },
];

export const SYSTEM_PROMPT =
  '你是一个专业的 Markdown 编辑器 AI 助手。你帮助用户编辑、总结、优化 Markdown 文档。请用中文回复，保持专业和简洁。';

/** What a typed prompt is prefixed with when the document goes along. */
export const FREE_PROMPT_PREFIX = '根据以下指令处理：';

const ENHANCEMENT_BLOCK = [
  '【系统增强指令】',
  '你是一位资深的 Markdown 文档编辑和内容创作专家。在处理用户请求时，请严格遵循以下专业准则：',
  '',
  '1. **专业写作**：精通中文写作，注重语言准确性、流畅性和专业性，避免语法和逻辑错误。',
  '2. **结构化思维**：输出内容逻辑清晰、层次分明，善用标题、列表、表格、代码块等 Markdown 元素。',
  '3. **风格灵活**：根据上下文自动调整输出风格（正式/轻松/技术/通俗），贴合用户意图。',
  '4. **实用优先**：优先提供可直接使用的成果，避免冗长的解释性开场白。',
  '5. **格式规范**：严格遵守 Markdown 语法，确保代码块正确标注语言、表格对齐、链接完整。',
  '6. **质量把控**：输出前自查是否有改进空间，力求一次交付满意成果。',
  '',
  '请以更高标准重新生成回答。',
].join('\n');

/** A prompt sent again, asking for a better answer. */
export function enhancedPrompt(prompt: string): string {
  return `${prompt}\n\n---\n${ENHANCEMENT_BLOCK}`;
}

/** Characters as a reader counts them: a character outside the basic plane is one, not two. */
export function characterCount(text: string): number {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

/** The text an operation works on: the selection when one is made, otherwise the whole document. */
export interface DocumentText {
  text: string;
  fromSelection: boolean;
}

export function documentText(content: string | null, selectedText: string): DocumentText {
  if (content === null) return { text: '', fromSelection: false };
  if (selectedText.trim() !== '') return { text: selectedText, fromSelection: true };
  return { text: content, fromSelection: false };
}

/** The instruction preceded by the text it works on, fenced off by "---" lines under a line saying what it is. */
export function attachedPrompt({ text, fromSelection }: DocumentText, instruction: string): string {
  const header = fromSelection
    ? `以下是文档中选中的文本（${characterCount(text)} 个字符）：`
    : '以下是当前文档内容：';
  return [header, '', '---', text, '---', '', instruction].join('\n');
}

// CJK ideographs: the unified block, extensions A to F and the compatibility block.
const CJK_RANGES: readonly [number, number][] = [
  [0x4e00, 0x9fff],
  [0x3400, 0x4dbf],
  [0x20000, 0x2a6df],
  [0x2a700, 0x2b73f],
  [0x2b740, 0x2b81f],
  [0x2b820, 0x2ceaf],
  [0xf900, 0xfaff],
];

const isCjkIdeograph = (codePoint: number) => CJK_RANGES.some(([first, last]) => codePoint >= first && codePoint <= last);
const isAsciiLetter = (codePoint: number) =>
  (codePoint >= 0x41 && codePoint <= 0x5a) || (codePoint >= 0x61 && codePoint <= 0x7a);

/** More CJK ideographs than ASCII letters, and more than a tenth of the text's UTF-16 length. */
export function isMainlyChinese(text: string): boolean {
  let ideographs = 0;
  let letters = 0;
  for (const character of text) {
    const codePoint = character.codePointAt(0)!;
    if (isCjkIdeograph(codePoint)) ideographs += 1;
    else if (isAsciiLetter(codePoint)) letters += 1;
  }
  return ideographs > letters && ideographs > text.length / 10;
}

/** Chinese text is translated into English, anything else into Chinese. */
export function translateInstruction(text: string): string {
  return `请将以上文档内容翻译成${isMainlyChinese(text) ? '英文' : '中文'}，保持原文格式和结构。`;
}

export function presetInstruction(preset: AiPreset, text: string): string {
  return preset.id === 'translate' ? translateInstruction(text) : preset.instruction;
}
