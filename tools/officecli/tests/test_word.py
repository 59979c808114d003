"""Word documents written by officecli, read back by python-docx and
LibreOffice; Word documents of other producers read by officecli."""

import os
import subprocess
import unittest
import zipfile

import docx

from officecli_testing import Folder, LibreOffice, run, view

folder = lo = None
converted = {}

# (props of one add, text python-docx reads, bold, italic)
PARAGRAPHS = [
    (["text=Plain words"], "Plain words", None, None),
    (["text=Strong", "bold=true"], "Strong", True, None),
    (["text=Leaning", "italic=true"], "Leaning", None, True),
    (["text=Both", "bold=true", "italic=false"], "Both", True, None),
    (["text=line one\\nline two"], "line one\nline two", None, None),
    (['text=say \\"hi\\" twice'], 'say "hi" twice', None, None),
    (["text=C:\\temp\\x stays"], "C:\\temp\\x stays", None, None),
    (["text=tab\there, bell\x07gone"], "tab\there, bellgone", None, None),
    (["text=  kept spaces  "], "  kept spaces  ", None, None),
    (["text=中文段落，标点。"], "中文段落，标点。", None, None),
    (["text=a=b=c"], "a=b=c", None, None),
    (["text="], "", None, None),
    ([], "", None, None),
]


def setUpModule():
    global folder, lo
    folder = Folder()
    lo = LibreOffice(folder)
    run("create", folder / "paragraphs.docx")
    for props, *_ in PARAGRAPHS:
        args = ["add", folder / "paragraphs.docx", "/body", "--type", "paragraph"]
        for prop in props:
            args += ["--prop", prop]
        run(*args)
    run("create", folder / "empty.docx")
    # Other producers: pandoc from Markdown, LibreOffice from HTML.
    folder.write("source.md", "# Title\n\nText para.\n\n## Sub\n\n1. one\n2. two\n\n- a\n- b\n\n"
                              "```python\nprint(1)\nx = 2\n```\n\n| h | i |\n|---|---|\n| 1 | 2 |\n\n### Third\n")
    subprocess.run(["pandoc", folder / "source.md", "-o", folder / "pandoc.docx"], check=True)
    folder.write("writer.html", """<html><head><meta charset="utf-8"></head><body>
<h1>Chapter One</h1><p>Intro paragraph.</p><h2>Part A</h2>
<ol><li>first step</li><li>second step</li></ol><ul><li>apple</li><li>pear</li></ul>
<h3>Deep</h3><table><tr><td>k</td><td>v</td></tr><tr><td>1</td><td>2</td></tr></table>
<pre>code line 1
code line 2</pre><h6>Sixth</h6></body></html>""")
    converted.update(lo.convert([folder / "writer.html"], "docx", infilter="HTML (StarWriter)"))
    converted.update(lo.convert([folder / "paragraphs.docx", folder / "empty.docx"], "txt:Text (encoded):UTF8"))


def tearDownModule():
    folder.remove()


class WrittenDocuments(unittest.TestCase):
    def test_python_docx_reads_each_paragraph_with_its_formatting(self):
        paragraphs = docx.Document(folder / "paragraphs.docx").paragraphs
        self.assertEqual(len(paragraphs), len(PARAGRAPHS))
        for paragraph, (props, text, bold, italic) in zip(paragraphs, PARAGRAPHS):
            with self.subTest(props=props):
                self.assertEqual(paragraph.text, text)
                for run_ in paragraph.runs:
                    self.assertEqual((run_.bold, run_.italic), (bold, italic))

    def test_libreoffice_opens_the_documents_and_reads_their_text(self):
        text_file = converted[folder / "paragraphs.docx"]
        self.assertIsNotNone(text_file, "LibreOffice could not open paragraphs.docx")
        with open(text_file, encoding="utf-8-sig") as f:
            lines = f.read().splitlines()
        for expected in ["Plain words", "line one", "line two", 'say "hi" twice', "C:\\temp\\x stays", "中文段落，标点。"]:
            self.assertIn(expected, lines)
        self.assertIsNotNone(converted[folder / "empty.docx"], "LibreOffice could not open empty.docx")

    def test_view_lists_the_paragraphs_in_order_and_skips_blank_ones(self):
        texts = [e["text"] for e in view(folder / "paragraphs.docx")["elements"]]
        self.assertEqual(texts, [text for _, text, *_ in PARAGRAPHS if text.strip()])
        self.assertEqual(view(folder / "empty.docx"), {"elements": []})

    def test_an_export_reads_back_with_its_bullets_as_list_items(self):
        path = folder / "export.docx"
        run("create", path)
        for props in (["text=Heading", "bold=true"], ["text= "], ["text=• item one"], ["text=|  quoted", "italic=true"]):
            run("add", path, "/body", "--type", "paragraph", *[a for p in props for a in ("--prop", p)])
        self.assertEqual(view(path)["elements"], [
            {"type": "paragraph", "text": "Heading"},
            {"type": "list-item", "text": "item one"},
            {"type": "paragraph", "text": "|  quoted"},
        ])

    def test_untouched_parts_are_copied_as_they_were_stored(self):
        path = folder / "other.docx"
        with open(folder / "pandoc.docx", "rb") as f, open(path, "wb") as g:
            g.write(f.read())
        before = stored_members(path)
        run("add", path, "/body", "--type", "paragraph", "--prop", "text=Appended")
        after = stored_members(path)
        self.assertEqual(set(before), set(after))
        changed = {name for name in before if before[name] != after[name]}
        self.assertEqual(changed, {"word/document.xml"})
        document = docx.Document(path)
        self.assertEqual(document.paragraphs[-1].text, "Appended")
        # The section properties stay the last thing in the body.
        body = document.element.body
        self.assertTrue(body[-1].tag.endswith("}sectPr"))

    def test_refusals_leave_the_document_as_it_was(self):
        path = folder / "refusals.docx"
        run("create", path)
        run("add", path, "/body", "--type", "paragraph", "--prop", "text=kept")
        with open(path, "rb") as f:
            original = f.read()
        cases = [
            (["add", path, "/head", "--type", "paragraph"], "under /body"),
            (["add", path, "/body", "--type", "table"], "type paragraph"),
            (["add", path, "/body", "--type", "paragraph", "--prop", "colour=red"], "unknown property 'colour'"),
            (["add", path, "/body", "--type", "paragraph", "--prop", "bold=yes"], "true or false"),
            (["add", path, "/body", "--type", "paragraph", "--prop", "text"], "KEY=VALUE"),
            (["add", path, "/body", "--type", "paragraph", "--prop", "text=a", "--prop", "text=b"], "given twice"),
            (["add", path, "/body", "--prop", "text=a"], "needs --type"),
            (["add", path, "/body", "--type", "paragraph", "--json"], "--json"),
            (["set", path, "/theme", "--prop", "dk1=000000"], "presentations"),
            (["view", path, "text"], "--json"),
            (["view", path, "text", "--json", "--sheet", "Sheet1"], "workbooks"),
            (["frobnicate", path], "unknown command"),
        ]
        for args, message in cases:
            with self.subTest(args=args[0:1] + args[2:]):
                status, out, err = run(*args, expect_ok=False)
                self.assertEqual(status, 1)
                self.assertIn(message, err)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), original)
        self.assertEqual(sorted(os.listdir(folder.path)).count("refusals.docx"), 1)
        self.assertFalse([n for n in os.listdir(folder.path) if n.endswith(".tmp")])


class OtherProducers(unittest.TestCase):
    def test_pandoc_document(self):
        self.assertEqual(view(folder / "pandoc.docx")["elements"], [
            {"type": "heading", "level": 1, "text": "Title"},
            {"type": "paragraph", "text": "Text para."},
            {"type": "heading", "level": 2, "text": "Sub"},
            {"type": "ordered-list-item", "text": "one"},
            {"type": "ordered-list-item", "text": "two"},
            {"type": "list-item", "text": "a"},
            {"type": "list-item", "text": "b"},
            {"type": "code-block", "text": "print(1)\nx = 2"},
            {"type": "table", "rows": [["h", "i"], ["1", "2"]]},
            {"type": "heading", "level": 3, "text": "Third"},
        ])

    def test_libreoffice_document_with_heading_styles_and_numbered_lists(self):
        source = converted[folder / "writer.html"]
        self.assertIsNotNone(source, "LibreOffice did not write the .docx fixture")
        self.assertEqual(view(source)["elements"], [
            {"type": "heading", "level": 1, "text": "Chapter One"},
            {"type": "paragraph", "text": "Intro paragraph."},
            {"type": "heading", "level": 2, "text": "Part A"},
            {"type": "ordered-list-item", "text": "first step"},
            {"type": "ordered-list-item", "text": "second step"},
            {"type": "list-item", "text": "apple"},
            {"type": "list-item", "text": "pear"},
            {"type": "heading", "level": 3, "text": "Deep"},
            {"type": "table", "rows": [["k", "v"], ["1", "2"]]},
            {"type": "code-block", "text": "code line 1\ncode line 2"},
            {"type": "heading", "level": 6, "text": "Sixth"},
        ])


def stored_members(path):
    """Each member's stored (still compressed) bytes, as the archive holds them."""
    members = {}
    with zipfile.ZipFile(path) as archive, open(path, "rb") as raw:
        for info in archive.infolist():
            raw.seek(info.header_offset + 26)
            name_length = int.from_bytes(raw.read(2), "little")
            extra_length = int.from_bytes(raw.read(2), "little")
            raw.seek(info.header_offset + 30 + name_length + extra_length)
            members[info.filename] = (info.compress_type, info.CRC, raw.read(info.compress_size))
    return members


if __name__ == "__main__":
    unittest.main()
