"""Word documents written by officecli, read back by python-docx and
LibreOffice; Word documents of other producers read by officecli."""

import json
import os
import subprocess
import unittest
import zipfile
import zlib

import docx
import xxhash

from officecli_testing import TOOL, Folder, LibreOffice, part, raw_deflate, resume_record, resume_record_in, run, view, write_packed_package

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
        self.assertEqual(view(folder / "empty.docx"), {"elements": [], "headingStyles": False})

    def test_an_export_reads_back_with_its_bullets_as_list_items(self):
        path = folder / "export.docx"
        run("create", path)
        for props in (["text=Heading", "bold=true"], ["text= "], ["text=• item one"], ["text=|  quoted", "italic=true"]):
            run("add", path, "/body", "--type", "paragraph", *[a for p in props for a in ("--prop", p)])
        self.assertEqual(outline(view(path)), [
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


class WhatItPrints(unittest.TestCase):
    """The tool leaves the moment a command is done: what it printed must
    reach the reader whole first, and a write that fails still fails."""

    def test_output_reaches_a_pipe_whole(self):
        path = folder / "printed.docx"
        run("create", path)
        long_text = "".join(f"{n} printed words " for n in range(6000))  # more than a pipe holds
        add_paragraph(path, "text=" + long_text)
        self.assertRegex(run("--version")[1], r"^officecli \d+\.\d+\.\d+\n$")
        self.assertTrue(run("--help")[1].startswith("usage: officecli"))
        out = run("view", path, "text", "--json")[1]
        self.assertEqual(json.loads(out)["elements"][-1]["text"], long_text)

    def test_a_failed_write_to_standard_output_fails_the_command(self):
        path = folder / "unprinted.docx"
        run("create", path)
        for args, message in [(["--version"], ""), (["view", path, "text", "--json"], "Cannot write to standard output")]:
            with self.subTest(args=args[0]), open("/dev/full", "wb") as full:
                done = subprocess.run([TOOL, *args], stdout=full, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr.decode(), message + "\n" if message else "")


W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
SECTION = '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>'


def add_paragraph(path, *props):
    run("add", path, "/body", "--type", "paragraph", *[a for p in props for a in ("--prop", p)])


def common_prefix(a, b):
    n = 0
    while n < min(len(a), len(b)) and a[n] == b[n]:
        n += 1
    return n


class AppendsInPlace(unittest.TestCase):
    """After the first add, an add keeps the packed bytes of the main part up
    to its closing run and packs only the new paragraph and that run again;
    every other case takes the whole part apart, and both ways must give the
    same document."""

    def test_many_appends_read_back_in_order_with_their_formatting(self):
        path = folder / "appends.docx"
        run("create", path)
        long_text = " ".join(f"word{n} 段落" for n in range(4000))  # longer than the plain text kept while unpacking
        wanted, kept, resumed_within = [], 0, 0
        for n in range(80):
            text, props, bold, italic = f"Paragraph {n} «ünïcode» 稿纸", [], None, None
            if n % 7 == 1:
                props, bold = ["bold=true"], True
            if n % 7 == 2:
                props, italic = ["italic=true"], True
            if n % 7 == 3:
                text = f'line {n}\\nnext \\"quoted\\" & <tag>'
            if n == 40:
                text = long_text
            before = stored_document(path)
            add_paragraph(path, "text=" + text, *props)
            after = stored_document(path)
            # All but the closing run kept as it was packed, except for the
            # first add and a repacking now and then.
            kept += n > 0 and common_prefix(before, after) > len(before) - 400
            wanted.append((text.replace("\\n", "\n").replace('\\"', '"'), bold, italic))
            resumed_within = max(resumed_within, self.check_resume_record(path))

        self.assertGreaterEqual(kept, 79 - 79 // 64)
        # Once the document is large, adds unpack it from a point past its start.
        self.assertGreater(resumed_within, 0)
        with zipfile.ZipFile(path) as archive:
            self.assertIsNone(archive.testzip())
        self.assertEqual(subprocess.run(["unzip", "-tq", path], capture_output=True).returncode, 0)
        document = docx.Document(path)
        self.assertEqual([p.text for p in document.paragraphs], [text for text, *_ in wanted])
        for paragraph, (text, bold, italic) in zip(document.paragraphs, wanted):
            self.assertEqual([(r.bold, r.italic) for r in paragraph.runs], [(bold, italic)])
        self.assertTrue(document.element.body[-1].tag.endswith("}sectPr"))

        text_file = lo.convert([path], "txt:Text (encoded):UTF8")[path]
        self.assertIsNotNone(text_file, "LibreOffice could not open appends.docx")
        with open(text_file, encoding="utf-8-sig") as f:
            lines = [line for line in f.read().splitlines() if line]
        self.assertEqual(lines, [line for text, *_ in wanted for line in text.split("\n")])

    def check_resume_record(self, path):
        """Checks the record kept with the main part against the part, read
        independently, and returns how far into the plain text it resumes."""
        record = resume_record(path)
        self.assertIsNotNone(record)
        with zipfile.ZipFile(path) as archive:
            info = archive.getinfo("word/document.xml")
            plain = archive.read(info)
        packed = stored_document(path)
        self.assertEqual((record["packed_size"], record["plain_size"], record["crc"]),
                         (info.compress_size, info.file_size, info.CRC))
        point, at = record["packed_offset"], record["plain_offset"]
        boundary, boundary_at = record["boundary_packed_offset"], record["boundary_plain_offset"]
        self.assertEqual(record["packed_hash"], xxhash.xxh3_64_intdigest(packed))
        self.assertEqual(record["crc_before"], zlib.crc32(plain[:at]))
        # The stream unpacks from the point on its own, to the rest of the text.
        self.assertEqual(zlib.decompressobj(-15).decompress(packed[point:]), plain[at:])
        # The boundary is where the closing run starts, and the packed bytes
        # up to it unpack to the text before it.
        self.assertTrue(plain[boundary_at:].startswith(b"<w:sectPr"))
        self.assertEqual(record["boundary_crc_before"], zlib.crc32(plain[:boundary_at]))
        self.assertEqual(zlib.decompressobj(-15).decompress(packed[point:boundary]), plain[at:boundary_at])
        # The closing run is packed on its own, and the window is the text right before it.
        self.assertEqual(zlib.decompressobj(-15).decompress(packed[boundary:]), plain[boundary_at:])
        self.assertEqual(record["tail_crc"], zlib.crc32(plain[boundary_at:]))
        self.assertEqual(record["window"], plain[max(0, boundary_at - 1024):boundary_at])
        self.assertEqual(record["prefix"], b"w:")
        with zipfile.ZipFile(path) as archive:
            relationships = archive.getinfo("_rels/.rels")
        self.assertEqual((record["relationships_crc"], record["relationships_size"]),
                         (relationships.CRC, relationships.file_size))
        return at

    def test_a_record_points_to_the_main_part_only_while_the_package_relationships_stay(self):
        path = folder / "moved-main.docx"
        run("create", path)
        for n in range(3):
            add_paragraph(path, f"text=Paragraph {n}")
        # Another program makes a copy of the part the main part, leaving the
        # old one stored as it was, record and all.
        with zipfile.ZipFile(path) as archive:
            members = {info.filename: archive.read(info) for info in archive.infolist()}
            record_field = archive.getinfo("word/document.xml").extra
        old_part = stored_document(path)
        relationships = members["_rels/.rels"].replace(b'Target="word/document.xml"', b'Target="word/main.xml"')
        self.assertNotEqual(relationships, members["_rels/.rels"])
        members["_rels/.rels"] = relationships
        members["[Content_Types].xml"] = members["[Content_Types].xml"].replace(b"/word/document.xml", b"/word/main.xml")
        members["word/main.xml"] = members["word/document.xml"]
        write_packed_package(path, members, {"word/document.xml": (old_part, members["word/document.xml"])},
                             {"word/document.xml": record_field})
        self.assertIsNotNone(resume_record(path))

        add_paragraph(path, "text=Added to the new main part")
        texts = [e["text"] for e in view(path)["elements"] if "text" in e]
        self.assertEqual(texts, ["Paragraph 0", "Paragraph 1", "Paragraph 2", "Added to the new main part"])
        self.assertEqual(stored_document(path), old_part)

    def test_an_entry_another_program_rewrote_is_not_resumed_from_its_old_record(self):
        # A program that rewrites the main part but copies the entry's extra
        # fields as they were leaves a record that no longer matches the part.
        def changed_text(plain):
            return plain.replace(b"Paragraph 5 of", b"Rewritten paragraph 5 of"), 9

        def same_text_packed_otherwise(plain):
            return plain, 9

        def shorter_text(plain):
            return plain[:plain.index(b"<w:p>")] + plain[plain.index(b"</w:p>", plain.index(b"Paragraph 90 of")) + 6:], 1

        for what, rewrite in (("changed text", changed_text), ("same text, packed another way", same_text_packed_otherwise),
                              ("paragraphs cut out", shorter_text)):
            with self.subTest(what):
                path = folder / "rewritten.docx"
                run("create", path)
                for n in range(300):
                    add_paragraph(path, f"text=Paragraph {n} of many, with a few more words {n * 7919 % 1000}")
                record = resume_record(path)
                self.assertGreater(record["plain_offset"], 0)
                with zipfile.ZipFile(path) as archive:
                    infos = archive.infolist()
                    members = [(info, archive.read(info)) for info in infos]
                with zipfile.ZipFile(path, "w") as archive:
                    for info, data in members:
                        if info.filename == "word/document.xml":
                            data, level = rewrite(data)
                            self.assertEqual(resume_record_in(info.extra), record)
                            rewritten_plain = data
                            archive.writestr(info, data, zipfile.ZIP_DEFLATED, level)
                        else:
                            archive.writestr(info, data)
                wanted_texts = [p.text for p in docx.Document(path).paragraphs]
                self.assertIsNotNone(resume_record(path))  # the stale record is still there
                add_paragraph(path, "text=Added after the rewrite")
                self.assertEqual([p.text for p in docx.Document(path).paragraphs], wanted_texts + ["Added after the rewrite"])
                with zipfile.ZipFile(path) as archive:
                    self.assertIsNone(archive.testzip())
                    self.assertTrue(archive.read("word/document.xml").startswith(rewritten_plain[:rewritten_plain.index(b"<w:sectPr")]))
                self.check_resume_record(path)

    def test_the_packed_size_stays_close_to_packing_the_part_whole(self):
        # Short, alike paragraphs are where the cost of packing each on its own shows most.
        path = folder / "size.docx"
        run("create", path)
        for n in range(150):
            add_paragraph(path, f"text=Paragraph {n}: the quick brown fox jumps over the lazy dog {n * 7919 % 1000}")
        with zipfile.ZipFile(path) as archive:
            packed = archive.getinfo("word/document.xml").compress_size
            packer = zlib.compressobj(1, zlib.DEFLATED, -15, 5)  # as the tool packs a part whole
            whole = len(packer.compress(archive.read("word/document.xml")) + packer.flush())
        self.assertLess(packed, whole * 1.25)

    def test_another_producers_document_is_taken_apart_first_then_appended_in_place(self):
        path = folder / "pandoc-appends.docx"
        with open(folder / "pandoc.docx", "rb") as f, open(path, "wb") as g:
            g.write(f.read())
        original = stored_document(path)
        add_paragraph(path, "text=First added")
        first = stored_document(path)
        self.assertLess(common_prefix(original, first), len(original) // 2)
        add_paragraph(path, "text=Second added", "italic=true")
        self.assertGreater(common_prefix(first, stored_document(path)), len(first) - 400)
        texts = [e["text"] for e in view(path)["elements"] if "text" in e]
        self.assertEqual(texts[-3:], ["Third", "First added", "Second added"])
        self.assertTrue(docx.Document(path).element.body[-1].tag.endswith("}sectPr"))

    def test_streams_of_other_shapes_give_the_same_document_as_a_plain_one(self):
        start = f'<w:document {W}><w:body><w:p><w:r><w:t>old</w:t></w:r></w:p>'
        cases = [
            # (what, the pieces packed with a boundary after each but the last)
            ("boundary before the closing run", [start, SECTION + "</w:body></w:document>"]),
            ("self-closed section", [start, "<w:sectPr/></w:body></w:document>"]),
            ("white space after the section", [start, SECTION + "\n</w:body></w:document>"]),
            ("boundary inside the last paragraph", [start[:-10], start[-10:] + SECTION + "</w:body></w:document>"]),
            ("boundary before the last paragraph", [start[:-34], start[-34:] + SECTION + "</w:body></w:document>"]),
            ("no section properties", [start, "</w:body></w:document>"]),
            ("a section change inside", [start, '<w:sectPr><w:sectPrChange w:id="1"><w:sectPr/></w:sectPrChange>'
                                                "</w:sectPr></w:body></w:document>"]),
            ("another prefix", [start.replace("w:", "x:").replace("xmlns:w", "xmlns:x"),
                                SECTION.replace("w:", "x:") + "</x:body></x:document>"]),
            ("a paragraph after the section", [start, SECTION + "<w:p/></w:body></w:document>"]),
        ]
        with zipfile.ZipFile(folder / "empty.docx") as archive:
            members = {n: archive.read(n) for n in archive.namelist()}
        for what, pieces in cases:
            with self.subTest(what):
                encoded = [p.encode() for p in pieces]
                plain = b"".join(encoded)
                shaped, ordinary = folder / "shaped.docx", folder / "ordinary.docx"
                write_packed_package(shaped, members, {"word/document.xml": (raw_deflate(*encoded), plain)})
                write_packed_package(ordinary, members, {"word/document.xml": (raw_deflate(plain), plain)})
                for path in (shaped, ordinary):
                    add_paragraph(path, "text=new one", "bold=true")
                    add_paragraph(path, "text=new two")
                self.assertEqual(part(shaped, "word/document.xml"), part(ordinary, "word/document.xml"))
                self.assertEqual([p.text for p in docx.Document(shaped).paragraphs][-2:], ["new one", "new two"])


class OtherProducers(unittest.TestCase):
    def test_pandoc_document(self):
        self.assertEqual(outline(view(folder / "pandoc.docx")), [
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
        self.assertEqual(outline(view(source)), [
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


def outline(answer):
    """Each element's kind, text or rows, and a heading's level: what the
    tests of other producers' documents compare (runs are checked apart)."""
    return [{k: v for k, v in e.items() if k in ("type", "text", "rows") or (k == "level" and e["type"] == "heading")}
            for e in answer["elements"]]


def stored_document(path):
    """The packed bytes of the main part as stored (nothing before it exists)."""
    if not os.path.exists(path):
        return b""
    return stored_members(path)["word/document.xml"][2]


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
