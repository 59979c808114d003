"""Writes the three documents of the Office export benchmark, the argument
files the exports are called with, and for each the list of bare process
starts that the export's number of officecli runs comes to.

    make_documents.py NOTHING-PROGRAM OUTPUT-FOLDER

- word: 1,000 paragraphs (prose of 25 to 55 words, bullet items, quotes,
  lines with double quotes, some Chinese): one create and 1,000 adds.
- ppt: 100 slides, every tenth a title slide with a two-line subtitle, the
  others a paragraph, a bullet list and, by turns, a table or a code block:
  create, theme, one run per slide and one per subtitle or block.
- excel: 20 tables of a header and 199 rows between paragraphs: create, then
  per table a sheet and an import.
"""

import json
import os
import random
import sys

WORDS = ("ink", "press", "paper", "margin", "quire", "folio", "serif", "kern", "leading", "gutter", "recto",
         "verso", "colophon", "signature", "binding", "spine", "imprint", "edition", "proof", "galley", "widow",
         "orphan", "ligature", "ascender", "descender", "baseline", "em", "en", "pica", "point", "ream", "sheet",
         "稿纸", "排版", "段落", "标题", "页边", "装订", "校对", "版心")
# The same words on every run; drawn at random so that the documents pack
# about as well as real prose does.
choose = random.Random(15).choice


def words(count):
    return " ".join(choose(WORDS) for _ in range(count))


def word_document():
    lines = []
    for n in range(1000):
        kind = n % 10
        if kind == 0:
            lines.append(f'Section {n // 10}: "{words(4)}"')
        elif kind in (3, 4):
            lines.append(f"- {words(8)}")
        elif kind == 7:
            lines.append(f"> {words(12)}")
        else:
            lines.append(words(25 + n % 30))
    return "\n\n".join(lines) + "\n", 1 + 1000


def slides_document():
    parts, runs = [], 2
    for n in range(100):
        runs += 1
        if n % 10 == 0:
            parts.append(f"# Part {n // 10}: {words(3)}\n\n{words(10)}\n{words(10)}\n")
            runs += 1
            continue
        body = [f"## Slide {n}: {words(3)}", "", words(30), ""] + [f"- {words(6)}" for _ in range(4)] + [""]
        if n % 2:
            body += ["| Item | Count | Note |", "|---|---|---|"] + [f"| {words(1)} | {i} | {words(3)} |"
                                                                  for i in range(4)]
        else:
            body += ["```python", "def total(items):", "    return sum(i.count for i in items)", "```"]
        parts.append("\n".join(body) + "\n")
        runs += 3
    return "\n".join(parts), runs


def tables_document():
    parts = []
    for t in range(20):
        rows = ["| Name | Amount | Date | Note |", "|---|---|---|---|"]
        rows += [f"| {words(2)} | {t * 1000 + r}.{r % 100:02d} | 2024-{1 + r % 12:02d}-{1 + r % 28:02d} | "
                 f"{words(5)}, {words(2)} |" for r in range(199)]
        parts.append(f"## Table {t + 1}\n\n{words(20)}\n\n" + "\n".join(rows) + "\n")
    return "\n".join(parts), 1 + 2 * 20


def command_list(commands):
    return b"".join(b"".join(arg.encode() + b"\0" for arg in command) + b"\0" for command in commands)


def main():
    nothing, folder = sys.argv[1], sys.argv[2]
    for kind, extension, (markdown, runs) in (("word", "docx", word_document()), ("ppt", "pptx", slides_document()),
                                              ("excel", "xlsx", tables_document())):
        with open(os.path.join(folder, f"{kind}.md"), "w", encoding="utf-8") as f:
            f.write(markdown)
        with open(os.path.join(folder, f"{kind}.args.json"), "w", encoding="utf-8") as f:
            json.dump({"content": markdown, "outputPath": os.path.join(folder, f"export.{extension}")}, f)
        with open(os.path.join(folder, f"{kind}.starts"), "wb") as f:
            f.write(command_list([[nothing]] * runs))


if __name__ == "__main__":
    main()
