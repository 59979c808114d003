"""Word structure benchmark: Markdown documents exported by this program and
by pandoc, their Word structure counted with python-docx, and each export
imported back and compared block by block with the Markdown it came from.

    /usr/bin/python3 bench/office-structure/run.py BUILD [--documents N] [--pages DIR]

BUILD is a build folder with inkpress-cli and officecli. The corpus is
elements.md (every element kind) and the first N distinct READMEs under
ui/node_modules (default 30). --pages DIR renders both exports of
elements.md to PDF and PNG pages there with LibreOffice and pdftoppm.
"""

import argparse
import difflib
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zlib
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from count_docx import counts  # noqa: E402

KINDS = ("headings", "list_paragraphs", "tables", "cells", "images", "hyperlinks", "code_paragraphs")


def readmes(limit):
    seen, found = set(), []
    top = os.path.join(ROOT, "ui", "node_modules")
    for folder, dirs, files in sorted(os.walk(top)):
        dirs.sort()
        for name in files:
            if name.lower() != "readme.md":
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            if digest not in seen:
                seen.add(digest)
                found.append(path)
    return found[:limit]


def picture(path):
    """A small red PNG for the image of elements.md."""
    raw = b"".join(b"\x00" + b"\xcc\x22\x22" * 120 for _ in range(60))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 120, 60, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def call(cli, command, args):
    done = subprocess.run([cli, "call", command, "-"], input=json.dumps(args).encode(), capture_output=True, timeout=900)
    if done.returncode != 0:
        raise RuntimeError(f"{command} failed: {done.stderr.decode()[-2000:]}")
    return json.loads(done.stdout)


def inline_text(inlines):
    out = []
    for node in inlines:
        kind, content = node["t"], node.get("c")
        if kind == "Str":
            out.append(content)
        elif kind in ("Space", "SoftBreak", "LineBreak"):
            out.append(" ")
        elif kind == "Code":
            out.append("`" + content[1] + "`")
        elif kind == "Emph":
            out.append("*" + inline_text(content) + "*")
        elif kind == "Strong":
            out.append("**" + inline_text(content) + "**")
        elif kind == "Strikeout":
            out.append("~~" + inline_text(content) + "~~")
        elif kind == "Link":
            out.append("[" + inline_text(content[1]) + "](" + content[2][0] + ")")
        elif kind == "Image":
            out.append("![" + inline_text(content[1]) + "]")
        elif kind == "Math":
            out.append("$" + content[1] + "$")
        elif kind in ("Span", "Underline", "SmallCaps", "Superscript", "Subscript"):
            out.append(inline_text(content[-1] if kind == "Span" else content))
        elif kind == "Quoted":
            out.append('"' + inline_text(content[1]) + '"')
    return " ".join("".join(out).split())


def blocks_of(blocks, prefix=""):
    """The document as a flat list of rendered blocks: kind, nesting and text."""
    out = []
    for block in blocks:
        kind, content = block["t"], block.get("c")
        if kind in ("Para", "Plain"):
            text = inline_text(content)
            if text:
                out.append(prefix + "p:" + text)
        elif kind == "Header":
            out.append(prefix + f"h{content[0]}:" + inline_text(content[2]))
        elif kind == "CodeBlock":
            out.append(prefix + "code:" + content[1].rstrip("\n"))
        elif kind == "BlockQuote":
            out += blocks_of(content, prefix + ">")
        elif kind == "BulletList":
            for item in content:
                out += blocks_of(item, prefix + "-")
        elif kind == "OrderedList":
            for item in content[1]:
                out += blocks_of(item, prefix + "1.")
        elif kind == "Table":
            cells = []
            head, bodies = content[3], content[4]
            for row in head[1] + [r for body in bodies for r in body[2] + body[3]]:
                cells.append("|".join(inline_text([i for b in cell[4] for i in b.get("c", [])]) for cell in row[1]))
            out.append(prefix + "table:" + "\n".join(cells))
        elif kind == "HorizontalRule":
            out.append(prefix + "hr")
        elif kind == "Div":
            out += blocks_of(content[1], prefix)
        elif kind == "LineBlock":
            out.append(prefix + "p:" + " ".join(inline_text(line) for line in content))
    return out


def parsed(markdown):
    done = subprocess.run(["pandoc", "-f", "gfm+tex_math_dollars", "-t", "json"], input=markdown.encode(),
                          capture_output=True, check=True)
    return blocks_of(json.loads(done.stdout)["blocks"])


def matched(original, back):
    matcher = difflib.SequenceMatcher(None, original, back, autojunk=False)
    return sum(size for _, _, size in matcher.get_matching_blocks())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--documents", type=int, default=30)
    parser.add_argument("--pages")
    options = parser.parse_args()
    cli = os.path.join(os.path.abspath(options.build), "native", "src", "cli", "inkpress-cli")
    work = tempfile.mkdtemp(prefix="inkpress-structure-")
    try:
        corpus = [os.path.join(HERE, "elements.md")] + readmes(options.documents)
        rows, totals = [], {"blocks": 0, "ours": 0, "pandoc": 0, "equal_counts": 0}
        for n, source in enumerate(corpus):
            folder = os.path.join(work, f"d{n}")
            os.makedirs(folder)
            with open(source, encoding="utf-8", errors="replace") as f:
                markdown = f.read()
            document = os.path.join(folder, "doc.md")
            with open(document, "w", encoding="utf-8") as f:
                f.write(markdown)
            if n == 0:
                picture(os.path.join(folder, "picture.png"))
            ours, theirs = os.path.join(folder, "ours.docx"), os.path.join(folder, "pandoc.docx")
            call(cli, "office_export_word", {"content": markdown, "outputPath": ours, "documentPath": document})
            subprocess.run(["pandoc", "-f", "gfm+tex_math_dollars", "--resource-path", folder, document, "-o", theirs],
                           check=True, capture_output=True, cwd=folder)
            mine, reference = counts(ours), counts(theirs)
            back = call(cli, "office_import_word", {"filePath": ours, "includeImages": False})["content"]
            pandoc_back = subprocess.run(["pandoc", "-f", "docx", "-t", "gfm", theirs], capture_output=True,
                                         check=True).stdout.decode()
            original = parsed(markdown)
            same, pandoc_same = matched(original, parsed(back)), matched(original, parsed(pandoc_back))
            name = os.path.relpath(source, ROOT)
            equal = mine == reference
            totals["blocks"] += len(original)
            totals["ours"] += same
            totals["pandoc"] += pandoc_same
            totals["equal_counts"] += equal
            rows.append({"document": name, "ours": mine, "pandoc": reference, "equal": equal, "blocks": len(original),
                         "round_trip_ours": same, "round_trip_pandoc": pandoc_same})
            if n == 0 and options.pages:
                os.makedirs(options.pages, exist_ok=True)
                for path in (ours, theirs):
                    subprocess.run(["soffice", "--headless", "--convert-to", "pdf", "--outdir", options.pages, path],
                                   capture_output=True, timeout=300)
                    stem = os.path.join(options.pages, os.path.basename(path)[:-5])
                    subprocess.run(["pdftoppm", "-png", "-r", "60", stem + ".pdf", stem], capture_output=True)
        for row in rows:
            def cell(c):
                return " ".join(f"{k[:4]}={c[k] if k != 'headings' else sum(c[k].values())}" for k in KINDS)
            mark = "=" if row["equal"] else "≠"
            print(f"{row['document']}\n  ours   {cell(row['ours'])}\n  pandoc {cell(row['pandoc'])}  {mark}"
                  f"\n  round trip: ours {row['round_trip_ours']}/{row['blocks']}, pandoc {row['round_trip_pandoc']}/{row['blocks']} blocks")
        blocks = max(totals["blocks"], 1)
        print(f"\n{len(rows)} documents; counts equal to pandoc's on {totals['equal_counts']}; round-trip blocks "
              f"equal: ours {totals['ours']}/{totals['blocks']} ({100 * totals['ours'] / blocks:.1f}%), "
              f"pandoc {totals['pandoc']}/{totals['blocks']} ({100 * totals['pandoc'] / blocks:.1f}%)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
