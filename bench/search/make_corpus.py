#!/usr/bin/env python3
"""Writes the search benchmark's corpus: the same files, byte for byte, on
every run. Usage: make_corpus.py <folder>

About 21,000 files and 210 MB of Markdown, plain text and JavaScript in nested
folders, some with CRLF line ends, some with Chinese text, a few large ones,
and a few files that are not UTF-8. The benchmark's literal ("inkwell", in
three spellings) is sprinkled through them."""

import os
import random
import sys

SEED = 20240611
PROJECTS = 42
FILES_PER_FOLDER = 50
TARGET_FILES = 21000

WORDS = """the of and to in is that for it as with was on be by this are or from at an not have which but
they all their has more one will can would there been its also other into some these may than most only over
such new use when time any used two first like after each made between many could those through people much
where same while well should very because number part under still system text file line folder editor search
replace document paragraph heading table formula preview export import render window panel cursor selection
value result option module function return const string array object buffer offset length index count state
store action event handler listener source target theme color font size width height border margin padding
layout column row cell sheet slide chart image link anchor outline footnote quote block inline code fence
language token parser lexer rule chain plugin filter query match pattern case word boundary unicode letter
digit space tab newline carriage encoding bytes stream reader writer folder path name extension record field
""".split()

CHINESE = "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处理"

JS_LINES = [
    "function {w}Handler({w2}, options) {{",
    "  const {w} = {w2}.map((item) => item.{w3});",
    "  if (!{w}) return null;",
    "  for (let i = 0; i < {w}.length; i += 1) {{",
    "    total += {w}[i].{w2} * {n};",
    "  }}",
    "  return {{ {w}: {w2}, {w3}: '{w} {w2}' }};",
    "}}",
    "export const {w}{n} = create{w2}('{w3}', {n});",
    "// {w} {w2} {w3}: keep the {w} in step with the {w2}",
    "import {{ {w}, {w2} }} from './{w3}';",
    "",
]

NEEDLES = ["inkwell", "Inkwell", "INKWELL"]


class Writer:
    def __init__(self, seed):
        self.random = random.Random(seed)

    def words(self, count):
        return " ".join(self.random.choices(WORDS, k=count))

    def maybe_needle(self, line):
        # About one line in 2,500 holds the literal, in one of its spellings.
        if self.random.random() < 0.0004:
            cut = line.rfind(" ", 0, max(1, len(line) // 2))
            needle = self.random.choice(NEEDLES)
            return f"{line[:cut]} {needle}{line[cut:]}" if cut > 0 else f"{needle} {line}"
        return line

    def chinese(self, count):
        return "".join(self.random.choices(CHINESE, k=count)) + "。"

    def markdown_line(self):
        r = self.random.random()
        if r < 0.05:
            return "#" * self.random.randint(1, 3) + " " + self.words(self.random.randint(2, 6)).title()
        if r < 0.15:
            return "- " + self.words(self.random.randint(4, 12))
        if r < 0.25:
            return self.chinese(self.random.randint(10, 40)) + " " + self.words(3)
        if r < 0.30:
            return ""
        return self.words(self.random.randint(8, 24))

    def text_line(self):
        return self.words(self.random.randint(6, 18)) if self.random.random() > 0.04 else ""

    def js_line(self):
        template = self.random.choice(JS_LINES)
        w, w2, w3 = self.random.choices(WORDS, k=3)
        return template.format(w=w, w2=w2, w3=w3, n=self.random.randint(0, 999))

    def file_text(self, kind, size):
        line = {"md": self.markdown_line, "txt": self.text_line, "js": self.js_line}[kind]
        lines, total = [], 0
        while total < size:
            text = self.maybe_needle(line())
            lines.append(text)
            total += len(text.encode()) + 1
        ending = "\r\n" if self.random.random() < 0.1 else "\n"
        return ending.join(lines) + ending

    def size(self):
        # Mostly a few kilobytes, some tens of kilobytes; mean about 10 kB.
        return int(min(self.random.lognormvariate(8.75, 0.9), 200_000))


def main():
    root = sys.argv[1]
    writer = Writer(SEED)
    total_bytes = 0
    for index in range(TARGET_FILES):
        project, rest = divmod(index, TARGET_FILES // PROJECTS)
        folder_index = rest // FILES_PER_FOLDER
        kind = writer.random.choices(["md", "txt", "js"], weights=[5, 2, 3])[0]
        area = {"md": "docs", "txt": "notes", "js": "src"}[kind]
        folder = os.path.join(root, f"project{project:02d}", area, f"part{folder_index // 4}", f"unit{folder_index % 4}")
        os.makedirs(folder, exist_ok=True)
        size = 2_000_000 if index % 5000 == 17 else writer.size()
        data = writer.file_text(kind, size).encode()
        if index % 4000 == 123:
            # Not UTF-8: Latin-1 text around the literal.
            data = b"caf\xe9 inkwell na\xefve\n" + data
        with open(os.path.join(folder, f"{kind}{index:05d}.{kind}"), "wb") as out:
            out.write(data)
        total_bytes += len(data)
    print(f"{TARGET_FILES} files, {total_bytes / 1e6:.0f} MB in {root}")


if __name__ == "__main__":
    main()
