"""Writes the Markdown of a 1,000-element document and the officecli command
lines that exporting it to Word runs: one "create", then one "add" per
element, with the texts and properties the export builds (bullets carry a
bullet sign, quotes are italic with a bar, quotes in texts are escaped).

    make_export.py OFFICECLI OUTPUT-FOLDER

Writes document.md, export.commands (for run_commands) and nothing.commands
(as many starts of the do-nothing program)."""

import os
import random
import sys

ELEMENTS = 1000
WORDS = ("ink", "press", "paper", "margin", "quire", "folio", "serif", "kern", "leading", "gutter", "recto",
         "verso", "colophon", "signature", "binding", "spine", "imprint", "edition", "proof", "galley", "widow",
         "orphan", "ligature", "ascender", "descender", "baseline", "em", "en", "pica", "point", "ream", "sheet",
         "稿纸", "排版", "段落", "标题", "页边", "装订", "校对", "版心")
# The same words on every run; drawn at random so that the document packs
# about as well as real prose does.
choose = random.Random(15).choice


def sentence(n, length):
    return " ".join(choose(WORDS) for _ in range(length))


def document():
    """Markdown lines and the (text, extra props) of the element each gives."""
    for n in range(ELEMENTS):
        kind = n % 10
        if kind == 0:
            text = f'Section {n // 10}: "{sentence(n, 4)}"'
            yield text, [f"text={text.replace(chr(34), chr(92) + chr(34))}"]
        elif kind in (3, 4):
            text = sentence(n, 8)
            yield f"- {text}", [f"text=• {text}"]
        elif kind == 7:
            text = sentence(n, 12)
            yield f"> {text}", [f"text=| {text}", "italic=true"]
        else:
            text = sentence(n, 25 + n % 30)
            yield text, [f"text={text}"]


def command_list(commands):
    return b"".join(b"".join(arg.encode() + b"\0" for arg in command) + b"\0" for command in commands)


def main():
    tool, folder = sys.argv[1], sys.argv[2]
    output = os.path.join(folder, "export.docx")
    lines, commands = [], [[tool, "create", output]]
    for markdown, props in document():
        lines.append(markdown)
        command = [tool, "add", output, "/body", "--type", "paragraph"]
        for prop in props:
            command += ["--prop", prop]
        commands.append(command)
    with open(os.path.join(folder, "document.md"), "w", encoding="utf-8") as f:
        f.write("\n\n".join(lines) + "\n")
    with open(os.path.join(folder, "export.commands"), "wb") as f:
        f.write(command_list(commands))
    with open(os.path.join(folder, "nothing.commands"), "wb") as f:
        f.write(command_list([[os.path.join(folder, "nothing")]] * len(commands)))


if __name__ == "__main__":
    main()
