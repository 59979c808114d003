/** Small Markdown texts covering what rendering in pieces must get right. */
export const DOCUMENTS: Record<string, string> = {
  'prose, headings and lists': '# Title\n\nSome *text*\nand a soft break.\n\n## Title\n\n- one\n- two\n  - nested\n\n1. first\n2. second\n\n> quoted\n> lines\n\n---\n\nend',
  'tight and loose lists and tasks': '- [ ] open\n- [x] done\n\n- loose\n\n- items\n\nafter',
  'footnotes spanning blocks': 'A note[^1] and an inline one^[inline].\n\nMore[^1].\n\n[^1]: The note.\n\nLast paragraph.',
  'formulas and code': 'Inline $x^2$.\n\n$$\n\\frac{a}{b}\n$$\n\n```js\nlet a = 1;\n```\n\n```\nName  Age\nTom   20\n```\n\n    indented code',
  'a table': '| a | b |\n|---|---|\n| 1 | 2 |\n\ntext',
  'raw HTML spanning paragraphs': 'before\n\n<div class="box">\n\ninside **markdown**\n\n</div>\n\nafter',
  'an inline element left open': 'a <b>bold start\n\nstill bold?\n\n# heading',
  'a comment left open': 'text\n\n<!-- open comment\n\nhidden\n\nend',
  'void and self-closed raw elements': 'a<br>b<img src="x.png">\n\n<hr/>\n\nc <span>closed</span> d',
  'a stray end tag': 'a </span> b\n\nnext',
  'an empty text': '',
};
