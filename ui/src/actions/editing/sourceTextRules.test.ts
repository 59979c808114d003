import { describe, expect, it } from 'vitest';
import * as rules from './sourceTextRules';
import type { TextState } from './sourceTextRules';

// Texts with their selection written in: "‸" is a caret, «…» a selection.
function parse(marked: string): TextState {
  const caret = marked.indexOf('‸');
  if (caret !== -1) return { text: marked.replace('‸', ''), selection: { start: caret, end: caret } };
  const start = marked.indexOf('«');
  const end = marked.indexOf('»') - 1;
  if (start === -1 || end < start) throw new Error(`no selection in ${marked}`);
  return { text: marked.replace('«', '').replace('»', ''), selection: { start, end } };
}

function show({ text, selection: { start, end } }: TextState): string {
  if (start === end) return `${text.slice(0, start)}‸${text.slice(start)}`;
  return `${text.slice(0, start)}«${text.slice(start, end)}»${text.slice(end)}`;
}

type Rule = (state: TextState) => TextState;

function table(rule: Rule, cases: [before: string, after: string][]) {
  it.each(cases)('%j gives %j', (before, after) => {
    expect(show(rule(parse(before)))).toBe(after);
  });
}

describe('insertText', () => {
  table((state) => rules.insertText(state, 'NEW'), [
    ['ab‸cd', 'abNEW‸cd'],
    ['a«bc»d', 'aNEW‸d'],
    ['‸', 'NEW‸'],
  ]);
});

describe('wrapSelection', () => {
  it.each([
    ['bold around a selection', 'a «word» b', '**', undefined, 'a **«word»** b'],
    ['bold with nothing selected', 'a ‸b', '**', undefined, 'a **‸**b'],
    ['a link', 'see «here»', '[', '](url)', 'see [«here»](url)'],
    ['an image with nothing selected', '‸', '![', '](url)', '![‸](url)'],
    ['inline code across lines', '«a\nb»', '`', undefined, '`«a\nb»`'],
  ])('%s', (_, before, prefix, suffix, after) => {
    expect(show(rules.wrapSelection(parse(before), prefix, suffix))).toBe(after);
  });
});

describe('setHeading', () => {
  it.each([
    [2, '### Ti‸tle', '## Title‸'],
    [2, 'Ti‸tle', '## Title‸'],
    [0, '## Ti‸tle', 'Title‸'],
    [0, 'Ti‸tle', 'Title‸'],
    [1, '#NoBlank‸', '# NoBlank‸'],
    [6, 'one\nt‸wo\nthree', 'one\n###### two‸\nthree'],
    [3, '#    spaced‸', '### spaced‸'],
    [1, '‸', '# ‸'],
  ])('level %i on %j gives %j', (level, before, after) => {
    expect(show(rules.setHeading(parse(before), level))).toBe(after);
  });
});

describe('heading levels', () => {
  describe('increaseHeadingLevel', () => {
    table(rules.increaseHeadingLevel, [
      ['# Ti‸tle', '# Ti‸tle'],
      ['Te‸xt', '# Te‸xt'],
      ['### T‸', '## T‸'],
      ['##NoBlank‸', '#NoBlank‸'],
      ['first\n## se‸cond', 'first\n# se‸cond'],
    ]);
  });

  describe('decreaseHeadingLevel', () => {
    table(rules.decreaseHeadingLevel, [
      ['###### Ti‸tle', '###### Ti‸tle'],
      ['Te‸xt', 'Te‸xt'],
      ['# T‸', '## T‸'],
      ['#####NoBlank‸', '######NoBlank‸'],
      ['######## se‸ven', '######## se‸ven'],
    ]);
  });
});

describe('blocks', () => {
  it.each([
    ['a table after the caret', rules.insertTable, 'x‸', `x${rules.TABLE_TEMPLATE}‸`],
    ['a formula block around a selection', rules.insertFormulaBlock, '«E=mc^2»', '$$\n«E=mc^2»\n$$'],
    ['an empty formula block', rules.insertFormulaBlock, '‸', '$$\n‸\n$$'],
    ['a code block around a selection', rules.insertCodeBlock, 'a\n«let x»\nb', 'a\n```\n«let x»\n```\nb'],
  ])('%s', (_, rule, before, after) => {
    expect(show(rule(parse(before)))).toBe(after);
  });

  it('a table template has a header, a separator and one row', () => {
    expect(rules.TABLE_TEMPLATE.split('\n')).toEqual([
      '',
      '| Header 1 | Header 2 | Header 3 |',
      '|----------|----------|----------|',
      '| Cell 1   | Cell 2   | Cell 3   |',
      '',
    ]);
  });
});

describe('quote toggle', () => {
  table(rules.toggleQuote, [
    ['te‸xt', '> te‸xt'],
    ['> te‸xt', 'te‸xt'],
    [">    te‸xt", 'te‸xt'],
    ['>no blank‸', '> >no blank‸'],
    ['‸> quoted', '‸quoted'],
    ['«whole line»', '> «whole line»'],
  ]);
});

describe('list toggles', () => {
  describe('insertOrderedList', () => {
    table(rules.toggleOrderedList, [
      ['it‸em', '1. it‸em'],
      ['1. it‸em', 'it‸em'],
      ['12.\tit‸em', 'it‸em'],
      ['- it‸em', 'it‸em'],
      ['- [x] it‸em', 'it‸em'],
      ['- [?] it‸em', 'it‸em'],
      ['1.it‸em', '1. 1.it‸em'],
      ['  - it‸em', '1.   - it‸em'],
    ]);
  });

  describe('insertUnorderedList', () => {
    table(rules.toggleUnorderedList, [
      ['it‸em', '- it‸em'],
      ['- it‸em', 'it‸em'],
      ['3. it‸em', 'it‸em'],
      ['-it‸em', '- -it‸em'],
    ]);
  });

  describe('insertTaskList', () => {
    table(rules.toggleTaskList, [
      ['it‸em', '- [ ] it‸em'],
      ['- [ ] it‸em', 'it‸em'],
      ['- [x] it‸em', 'it‸em'],
      ['- [X] it‸em', '- [ ] - [X] it‸em'],
      ['- it‸em', '- [ ] - it‸em'],
    ]);
  });

  describe('toggleTaskStatus', () => {
    table(rules.toggleTaskStatus, [
      ['- [ ] it‸em', '- [x] it‸em'],
      ['- [x] it‸em', '- [ ] it‸em'],
      ['- [X] it‸em', '- [X] it‸em'],
      ['- it‸em', '- it‸em'],
      ['a\n- [ ] b\n- [ ] c‸', 'a\n- [ ] b\n- [x] c‸'],
    ]);
  });

  describe('indentList', () => {
    table(rules.indentList, [
      ['- it‸em', '  - it‸em'],
      ['1. it‸em', '  1. it‸em'],
      ['- [ ] it‸em', '  - [ ] it‸em'],
      ['  - it‸em', '  - it‸em'],
      ['pl‸ain', 'pl‸ain'],
    ]);
  });
});

describe('paragraphs above and below', () => {
  it.each([
    ['above the first line', rules.insertParagraphAbove, 'fi‸rst\nsecond', '‸\nfirst\nsecond'],
    ['above a middle line', rules.insertParagraphAbove, 'a\nmid‸dle\nb', 'a\n‸\nmiddle\nb'],
    ['below a middle line', rules.insertParagraphBelow, 'a\nmid‸dle\nb', 'a\nmiddle\n‸\nb'],
    ['below the last line', rules.insertParagraphBelow, 'a\nla‸st', 'a\nlast\n‸'],
    ['below, with a selection over two lines', rules.insertParagraphBelow, 'o«ne\ntw»o', 'one\n‸\ntwo'],
  ])('%s', (_, rule, before, after) => {
    expect(show(rule(parse(before)))).toBe(after);
  });
});

describe('caretLine', () => {
  it.each([
    ['ab\ncd\nef', 4, { start: 3, end: 5 }],
    ['ab\ncd', 0, { start: 0, end: 2 }],
    ['ab\n', 3, { start: 3, end: 3 }],
    // A caret right before a line break is on the line the break ends.
    ['ab\ncd', 2, { start: 0, end: 2 }],
  ])('in %j at %i', (text, at, line) => {
    expect(rules.caretLine(text, at)).toEqual(line);
  });
});

describe('list keys of the source view', () => {
  /** The rule's result as marked text, or null where it leaves the key to the field or the window. */
  const marked = (rule: (state: TextState) => TextState | null, before: string) => {
    const result = rule(parse(before));
    return result && show(result);
  };
  it.each<[string, (state: TextState) => TextState | null, string, string | null]>([
    ['Enter continues a bullet', rules.continueList, '- one‸', '- one\n- ‸'],
    ['Enter keeps the marker and its blanks', rules.continueList, '*   one‸', '*   one\n*   ‸'],
    ['Enter numbers on', rules.continueList, '9) nine‸', '9) nine\n10) ‸'],
    ['Enter opens a new task after a done one', rules.continueList, '  - [x] done‸', '  - [x] done\n  - [ ] ‸'],
    ['Enter in the middle takes the rest along', rules.continueList, '- on‸e', '- on\n- ‸e'],
    ['Enter on an empty item ends the list with a blank line', rules.continueList, '- one\n- ‸', '- one\n\n‸'],
    ['Enter on an empty nested item goes one level out', rules.continueList, '- one\n  - two\n  - ‸', '- one\n  - two\n- ‸'],
    ['Enter inside the marker is a plain line break', rules.continueList, '-‸ one', null],
    ['Enter on a plain line is a plain line break', rules.continueList, 'text‸', null],
    ['Enter on a list line in code is a plain line break', rules.continueList, '```\n- one‸', null],
    ['Enter after the code block continues again', rules.continueList, '```\n- a\n```\n- one‸', '```\n- a\n```\n- one\n- ‸'],
    ['Tab puts an item under the one before, where its text starts', rules.indentListItem, '1. one\n2. tw‸o', '1. one\n   2. tw‸o'],
    ['Tab skips the deeper items of the item before', rules.indentListItem, '- a\n  - b\n- ‸c', '- a\n  - b\n  - ‸c'],
    ['Tab on the first item at its level changes nothing', rules.indentListItem, '- a\n  - ‸b', '- a\n  - ‸b'],
    ['Tab on a plain line is left to the window', rules.indentListItem, 'pl‸ain', null],
    ['Shift+Tab takes an item out to its parent\'s level', rules.outdentListItem, '- a\n  - b\n    - ‸c', '- a\n  - b\n  - ‸c'],
    ['Shift+Tab on a top-level item changes nothing', rules.outdentListItem, '- ‸a', '- ‸a'],
  ])('%s', (_, rule, before, after) => {
    expect(marked(rule, before)).toBe(after);
  });

  it.each<[string, (state: TextState) => TextState | null, string, string | null]>([
    ['Tab in code puts blanks at the caret', (state) => rules.indentCode(state, 4), '```\nco‸de\n```', '```\nco    ‸de\n```'],
    ['Shift+Tab in code takes blanks from the line start', (state) => rules.outdentCode(state, 2), '~~~\n   co‸de\n~~~', '~~~\n co‸de\n~~~'],
    ['Tab outside code is left to the window', (state) => rules.indentCode(state, 2), '```\na\n```\nte‸xt', null],
  ])('%s', (_, rule, before, after) => {
    expect(marked(rule, before)).toBe(after);
  });
});
