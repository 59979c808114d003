// The benchmark's long document: 100 sections of 100 lines (10,000 lines) of
// prose, headings and lists, each section with one formula (inline and
// display in turn) and one fenced code block. The line "Middlemark" in the
// middle is where the benchmark types.

const CODE = [
  ['js', (i) => [`function add${i}(a, b) {`, '  const sum = a + b;', `  console.log("sum", sum, ${i});`, '  return sum;', '}']],
  ['python', (i) => [`def add_${i}(a, b):`, '    """Adds two numbers."""', '    total = a + b', `    print(f"total {total} ${i}")`, '    return total']],
  ['rust', (i) => [`fn add_${i}(a: i32, b: i32) -> i32 {`, '    let v = vec![a, b];', '    v.iter().sum()', '}']],
  ['sql', (i) => ['SELECT id, name', 'FROM items', `WHERE id = ${i}`, "  AND name LIKE '%a%'", 'ORDER BY name;']],
];

const SENTENCES = [
  'The morning light fell across the desk where the drafts of the chapter lay in a loose pile.',
  'She read the paragraph again, crossed out a word, and wrote a shorter one above it.',
  'Nothing in the notes said why the second version had been abandoned halfway through.',
  'A writer keeps long documents because the shape of the whole matters as much as any line.',
  'He moved the heading down, then back up, and finally left it where it had been all along.',
  '这一段中文用来检验混合文字的排版与换行是否正常。',
];

function prose(i, count) {
  return Array.from({ length: count }, (_, k) => SENTENCES[(i + k) % SENTENCES.length]).join(' ');
}

function section(i) {
  const [language, code] = CODE[i % CODE.length];
  const formula =
    i % 2 === 0
      ? [`The relation $E_{${i}} = m c^2 + \\frac{a_${i}}{b}$ holds for every case discussed here.`]
      : ['$$', `\\sum_{k=1}^{${i}} k^2 = \\frac{n(n+1)(2n+1)}{6} + \\int_0^1 x^{${i}} \\, dx`, '$$'];
  const lines = [
    `## Section ${i}: notes on topic ${i}`,
    '',
    prose(i, 2),
    prose(i + 1, 2),
    '',
    `### Part ${i}.1`,
    '',
    prose(i + 2, 3),
    '',
    ...formula,
    '',
    `- item one of list ${i} with **bold** and *emphasis*`,
    '- item two with `code`',
    '  - a nested item',
    '- [ ] an open task',
    '- [x] a finished task',
    '',
    '```' + language,
    ...code(i),
    '```',
    '',
    `### Part ${i}.2`,
    '',
    '> A quotation spanning',
    '> two lines of text.',
    '',
    `1. first step in section ${i}, see [the site](https://example.org/${i})`,
    '2. second step',
    '3. third step',
    '',
  ];
  while (lines.length < 100) {
    lines.push(prose(i + lines.length, 1), '');
  }
  return lines.slice(0, 100);
}

export function longDocument() {
  const lines = Array.from({ length: 100 }, (_, i) => section(i)).flat();
  lines[5000] = 'Middlemark';
  return lines.join('\n');
}

export function shortDocument() {
  return ['# Short', '', 'A short document of ten lines.', '', '- one', '- two', '', 'Some *text* with $x^2$.', '', 'Middlemark'].join('\n');
}
