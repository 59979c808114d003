// Generates the benchmark's Markdown document: 100 sections of 50 lines, each
// with one formula (inline and display in turn) and one fenced code block.

const LANGUAGES = ['js', 'python', 'cpp', 'json', 'bash', 'rust', 'go', 'sql', 'typescript'];

const CODE = {
  js: (i) => [`function add${i}(a, b) {`, '  const sum = a + b;', `  console.log("sum", sum, ${i});`, '  return sum;', '}'],
  python: (i) => [`def add_${i}(a, b):`, '    """Adds two numbers."""', '    total = a + b', `    print(f"total {total} ${i}")`, '    return total'],
  cpp: (i) => ['#include <vector>', `int add${i}(int a, int b) {`, '  std::vector<int> v{a, b};', '  return v[0] + v[1];', '}'],
  json: (i) => ['{', `  "id": ${i},`, '  "name": "item",', '  "tags": ["a", "b"]', '}'],
  bash: (i) => ['#!/usr/bin/env bash', 'set -euo pipefail', `for f in *.md; do echo "$f ${i}"; done`, 'grep -r "needle" .', 'exit 0'],
  rust: (i) => [`fn add_${i}(a: i32, b: i32) -> i32 {`, '    let v = vec![a, b];', '    v.iter().sum()', '}', ''],
  go: (i) => ['package main', 'import "fmt"', `func add${i}(a, b int) int {`, '\tfmt.Println(a + b)', '\treturn a + b }'],
  sql: (i) => ['SELECT id, name', 'FROM items', `WHERE id = ${i}`, '  AND name LIKE \'%a%\'', 'ORDER BY name;'],
  typescript: (i) => [`export function add${i}(a: number, b: number): number {`, '  const sum: number = a + b;', '  return sum;', '}', ''],
};

function section(i) {
  const language = LANGUAGES[i % LANGUAGES.length];
  // Every tenth block is an unlabelled plain-text table.
  const code = i % 10 === 9 ? ['```', 'Name    Age   City', '----    ---   ----', `Tom     ${20 + (i % 50)}    Paris`, 'Ann     31    Rome', '```'] : ['```' + language, ...CODE[language](i), '```'];
  const formula =
    i % 2 === 0
      ? [`The relation $E_{${i}} = m c^2 + \\frac{a_${i}}{b}$ holds for every case discussed here.`]
      : ['$$', `\\sum_{k=1}^{${i}} k^2 = \\frac{n(n+1)(2n+1)}{6} + \\int_0^1 x^{${i}} \\, dx`, '$$'];
  const lines = [
    `## Section ${i}: notes on topic ${i}`,
    '',
    `This is paragraph one of section ${i}. It has **bold text**, *emphasis*, \`inline code\` and a [link](https://example.org/${i}).`,
    'A second line follows with "quotes" -- dashes... and a plain URL https://example.com/page.',
    'The third line keeps going so that the paragraph is long enough to be realistic for a document.',
    '',
    ...formula,
    '',
    ...code,
    '',
    `- item one of list ${i}`,
    '- item two with `code`',
    '  - a nested item',
    '- [ ] an open task',
    '- [x] a finished task',
    '',
    '> A quotation spanning',
    '> two lines of text.',
    '',
    '| Column A | Column B | Column C |',
    '|----------|:--------:|---------:|',
    `| a${i} | b${i} | c${i} |`,
    '| d | e | f |',
    '',
    `1. first step in section ${i}`,
    '2. second step',
    '3. third step',
    '',
    `Closing words of section ${i}, with a footnote[^${i}] and some more text to read.`,
    '',
    `[^${i}]: The footnote of section ${i}.`,
    '',
  ];
  while (lines.length < 50) lines.push(lines.length % 2 ? `Filler sentence number ${lines.length} of section ${i}.` : '');
  return lines.slice(0, 50);
}

export function generateDocument(sections = 100) {
  return Array.from({ length: sections }, (_, i) => section(i)).flat().join('\n');
}
