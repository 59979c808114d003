import type { Action, ActionName } from './types';
import type { EditorCommands } from './editing/editorCommands';

const editing = (name: ActionName, perform: (commands: EditorCommands) => unknown): Action => ({
  name,
  perform: ({ commands }) => perform(commands),
});

const HEADING_LEVELS = [1, 2, 3, 4, 5, 6] as const;

/** The formatting chords and the paragraph menu's entries, as editing commands. */
export const editingActions: Action[] = [
  editing('bold', (commands) => commands.wrapSelection('**')),
  editing('italic', (commands) => commands.wrapSelection('*')),
  editing('strikethrough', (commands) => commands.wrapSelection('~~')),
  editing('inlineCode', (commands) => commands.wrapSelection('`')),
  editing('link', (commands) => commands.wrapSelection('[', '](url)')),
  editing('image', (commands) => commands.wrapSelection('![', '](url)')),
  ...HEADING_LEVELS.map((level) => editing(`heading${level}`, (commands) => commands.setHeading(level))),
  editing('paragraph', (commands) => commands.setHeading(0)),
  editing('headingUp', (commands) => commands.increaseHeadingLevel()),
  editing('headingDown', (commands) => commands.decreaseHeadingLevel()),
  editing('quote', (commands) => commands.insertQuote()),
  editing('orderedList', (commands) => commands.insertOrderedList()),
  editing('unorderedList', (commands) => commands.insertUnorderedList()),
  editing('taskList', (commands) => commands.insertTaskList()),
  editing('toggleTaskStatus', (commands) => commands.toggleTaskStatus()),
  editing('indentList', (commands) => commands.indentList()),
  editing('formulaBlock', (commands) => commands.insertFormulaBlock()),
  editing('codeBlock', (commands) => commands.insertCodeBlock()),
  editing('insertTable', (commands) => commands.insertTable()),
  editing('paragraphAbove', (commands) => commands.insertParagraphAbove()),
  editing('paragraphBelow', (commands) => commands.insertParagraphBelow()),
  editing('insertImage', (commands) => commands.insertImage()),
];

/** The find panel, opened by its chords and the edit menu's entries. */
export const findActions: Action[] = [
  { name: 'find', perform: ({ editor, frame }) => editor.getState().activeFileId && frame.getState().setFindPanel('find') },
  { name: 'replace', perform: ({ editor, frame }) => editor.getState().activeFileId && frame.getState().setFindPanel('replace') },
];
