"""The Office commands with the real officecli, called through inkpress-cli
as the window calls them: exports read back by python-docx, openpyxl and
LibreOffice, and files of pandoc and LibreOffice imported."""

import json
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.environ["OFFICECLI_TESTS"])
from officecli_testing import Folder, LibreOffice, pdf_text  # noqa: E402

import docx  # noqa: E402
import openpyxl  # noqa: E402

CLI = os.environ["INKPRESS_CLI"]
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"

DOCUMENT = """# Quarterly "Report"

Sales grew in every region, and the team said "thanks".

- first point
* second point with C:\\temp\\new
1. numbered step

> a quoted line

```c
printf("a\\n");
```

## Figures

| Region | Amount | Note |
|---|---|---|
| North | 12 | a, b |
| 南方 | 007 | x;y |

### 代码

```
int main() {
  return 0; // \\n stays
}
```

| Second |
|---|
| table |
"""


def call(command, args=None):
    """Runs one command; returns (answer or None, error text, events)."""
    done = subprocess.run([CLI, "call", command, json.dumps(args or {})], capture_output=True, timeout=600)
    events, other = [], []
    for line in done.stderr.decode().splitlines():
        if line.startswith('{"event":'):
            events.append(json.loads(line))
        elif not line.startswith("["):
            other.append(line)
    answer = json.loads(done.stdout) if done.returncode == 0 else None
    return answer, "\n".join(other), events


def exported(kind, path):
    answer, error, events = call("office_export_" + kind, {"content": DOCUMENT, "outputPath": path})
    if answer is None:
        raise AssertionError(f"export to {kind} failed: {error}")
    return answer, events


def slide_texts(path, n):
    with zipfile.ZipFile(path) as archive:
        root = ET.fromstring(archive.read(f"ppt/slides/slide{n}.xml"))
    return ["".join(t.text or "" for t in p.iter(A + "t")) for p in root.iter(A + "p")]


def shapes_of(path, n):
    """Each shape of slide n as (top, bottom, text), from its place in EMU."""
    with zipfile.ZipFile(path) as archive:
        root = ET.fromstring(archive.read(f"ppt/slides/slide{n}.xml"))
    shapes = []
    for shape in root.find(P + "cSld").find(P + "spTree"):
        offset = shape.find(f".//{A}off")
        extent = shape.find(f".//{A}ext")
        if offset is None or extent is None or shape.find(f".//{P}ph") is not None:
            continue
        top = int(offset.get("y"))
        text = "\n".join("".join(t.text or "" for t in p.iter(A + "t")) for p in shape.iter(A + "p"))
        shapes.append((top, top + int(extent.get("cy")), text))
    return sorted(shapes)


def slide_count(path):
    with zipfile.ZipFile(path) as archive:
        return sum(1 for name in archive.namelist() if name.startswith("ppt/slides/slide") and name.endswith(".xml"))


def outline(content, output=None):
    answer, error, _ = call("office_slide_outline", {"content": content, "outputPath": output})
    if answer is None:
        raise AssertionError(f"outline failed: {error}")
    return len(answer)


folder = None
results = {}
converted = {}


def setUpModule():
    global folder
    folder = Folder()
    for kind, extension in (("word", "docx"), ("ppt", "pptx"), ("excel", "xlsx")):
        results[kind] = exported(kind, folder / f"export.{extension}")
    lo = LibreOffice(folder)
    converted.update(lo.convert([folder / "export.pptx"], "pdf"))
    # Files of other producers to import.
    folder.write("source.md", "# Title\n\nA paragraph that is long enough not to be taken for a title.\n\n"
                              "- a\n- b\n\n| h | i |\n|---|---|\n| 1 | 2 |\n")
    subprocess.run(["pandoc", folder / "source.md", "-o", folder / "pandoc.docx"], check=True)
    folder.write("slides.md", "# Slide A\n\n- x\n- y\n\n# Slide B\n\nText here\n")
    subprocess.run(["pandoc", folder / "slides.md", "-o", folder / "pandoc.pptx"], check=True)
    folder.write("calc.csv", "name,amount\nalpha,1.5\nbeta,-2\n")
    converted.update(lo.convert([folder / "calc.csv"], "xlsx"))


def tearDownModule():
    folder.remove()


class Exports(unittest.TestCase):
    def test_word_paragraphs_and_their_formatting(self):
        answer, events = results["word"]
        self.assertEqual(answer, {"success": True, "content": folder / "export.docx", "error": None,
                                  "error_code": None})
        document = docx.Document(folder / "export.docx")
        shape = [(p.style.name, p.text, p._p.pPr is not None and p._p.pPr.numPr is not None) for p in document.paragraphs]
        # Backslashes stay as written: neither "\\t" nor "\\n" is taken for a control character.
        self.assertEqual(shape[:8], [("Heading 1", 'Quarterly "Report"', False),
                                     ("Normal", 'Sales grew in every region, and the team said "thanks".', False),
                                     ("Normal", "first point", True), ("Normal", "second point with C:\\temp\\new", True),
                                     ("Normal", "numbered step", True), ("Quote", "a quoted line", False),
                                     ("Source Code", 'printf("a\\n");', False), ("Heading 2", "Figures", False)])
        self.assertEqual([[c.text for c in row.cells] for row in document.tables[0].rows],
                         [["Region", "Amount", "Note"], ["North", "12", "a, b"], ["南方", "007", "x;y"]])
        self.assertEqual(len(document.tables), 2)
        # One add per top-level block: the title, the paragraph, two lists, the quote, two code blocks,
        # two tables and two headings.
        self.assertEqual([e["payload"]["current"] for e in events], [1, 11, 12])
        self.assertEqual({e["event"] for e in events}, {"office-export-progress"})

    def test_powerpoint_slides_shapes_and_text(self):
        answer, events = results["ppt"]
        self.assertEqual(answer["content"], folder / "export.pptx")
        self.assertEqual([e["payload"] for e in events], [
            {"current": 1, "total": 4, "progress": 25, "exportType": "ppt"},
            {"current": 4, "total": 4, "progress": 100, "exportType": "ppt"}])
        # A chapter's first paragraph is its subtitle; its other blocks go on under its title.
        self.assertEqual(slide_texts(folder / "export.pptx", 1), [
            'Quarterly "Report"', 'Sales grew in every region, and the team said "thanks".'])
        self.assertEqual(slide_texts(folder / "export.pptx", 2), [
            'Quarterly "Report" (续)', "first point", "second point with C:\\temp\\new", "numbered step",
            "a quoted line", 'printf("a\\n");'])
        self.assertEqual(slide_texts(folder / "export.pptx", 3)[0], "Figures")
        # Code keeps its backslashes ("\n" in it is not a line break) and its indentation.
        self.assertEqual(slide_texts(folder / "export.pptx", 4),
                         ["代码", "int main() {", "  return 0; // \\n stays", "}", "Second", "table"])
        self.assertEqual(outline(DOCUMENT), slide_count(folder / "export.pptx"))
        pdf = converted[folder / "export.pptx"]
        self.assertIsNotNone(pdf, "LibreOffice could not open the exported deck")
        text = pdf_text(pdf)
        for shown in ("Quarterly", "Figures", "North", "a, b", "南方", "return 0; // \\n stays"):
            self.assertIn(shown, text)

    def test_excel_one_sheet_per_table(self):
        answer, events = results["excel"]
        self.assertEqual(answer["content"], folder / "export.xlsx")
        self.assertEqual([e["payload"]["current"] for e in events], [1, 2])
        book = openpyxl.load_workbook(folder / "export.xlsx")
        self.assertEqual(book.sheetnames, ["Sheet1", "Sheet2"])
        self.assertEqual([list(row) for row in book["Sheet1"].iter_rows(values_only=True)],
                         [["Region", "Amount", "Note"], ["North", 12, "a, b"], ["南方", "007", "x;y"]])
        self.assertEqual([list(row) for row in book["Sheet2"].iter_rows(values_only=True)], [["Second"], ["table"]])
        self.assertEqual(sorted(os.listdir(folder.path)).count("export.xlsx.0.csv"), 0)

    def test_exports_read_back_through_the_imports(self):
        word, _, _ = call("office_import_word", {"filePath": folder / "export.docx", "includeImages": True})
        self.assertTrue(word["content"].startswith('# Quarterly "Report"\n\nSales grew'), word["content"])
        self.assertIn("- first point\n- second point with C:\\\\temp\\\\new\n1. numbered step\n\n> a quoted line", word["content"])
        self.assertIn("| Region | Amount | Note |\n| --- | --- | --- |\n| North | 12 | a, b |", word["content"])
        excel, _, _ = call("office_import_excel", {"filePath": folder / "export.xlsx", "sheetName": "Sheet2"})
        self.assertEqual(excel["content"], "| Second |\n| --- |\n| table |\n")
        ppt, _, _ = call("office_import_ppt", {"filePath": folder / "export.pptx"})
        self.assertTrue(ppt["content"].startswith('# Quarterly "Report"\n\n- Sales grew'), ppt["content"])
        self.assertIn("## 代码\n\n- int main() {\n", ppt["content"])


MIXED = """## 混合内容：一个相当长的标题，用来检查标题是否能够放进幻灯片而不溢出到外面去

An opening paragraph with **bold**, `code` and a [link](https://example.com).[^1]

1. first step
2. second step
   - nested bullet
3. third step

| Fruit | Count | Share | Since |
|:------|------:|:-----:|-------|
| Apple | 3 | 12.5% | 2024-03-01 |
| `String \\| Array` | 4 | 50% | 2023-12-31 |

> A quote that must not be drawn over the list before it.

```python
def hello(name):
    print(name)
```

$$
\\frac{a}{b}
$$

![a picture](pic.png)

[^1]: The footnote text.

## Long list

""" + "".join(f"- item {i} with enough words to take a line of its own\n" for i in range(1, 41))


class MixedBlocks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A 320 × 200 PNG beside the deck.
        import struct
        import zlib

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        raw = b"".join(b"\0" + b"\xc8\x50\x28" * 320 for _ in range(200))
        with open(folder / "pic.png", "wb") as picture:
            picture.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 320, 200, 8, 2, 0, 0, 0))
                          + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
        for kind, extension in (("ppt", "pptx"), ("excel", "xlsx")):
            answer, error, _ = call("office_export_" + kind, {"content": MIXED, "outputPath": folder / f"mixed.{extension}"})
            if answer is None:
                raise AssertionError(f"export to {kind} failed: {error}")

    def test_no_two_shapes_of_a_slide_overlap_and_every_block_is_on_a_slide(self):
        deck = folder / "mixed.pptx"
        count = slide_count(deck)
        self.assertEqual(outline(MIXED, folder / "mixed.pptx"), count)
        texts = []
        for n in range(1, count + 1):
            shapes = shapes_of(deck, n)
            for (_, bottom, above), (top, _, below) in zip(shapes, shapes[1:]):
                self.assertLessEqual(bottom, top, f"slide {n}: {above!r} overlaps {below!r}")
            self.assertTrue(all(bottom <= 6858000 for _, bottom, _ in shapes), f"slide {n} runs off the slide")
            texts += [text for _, _, text in shapes]
        shown = "\n".join(texts)
        for expected in ("An opening paragraph with bold, code and a link.[1]", "first step", "nested bullet",
                         "third step", "String | Array", "12.5%", "A quote that must not", "def hello(name):",
                         "    print(name)", "\\frac{a}{b}", "[1]: The footnote text.", "item 1 with", "item 40 with"):
            self.assertIn(expected, shown)
        titles = [slide_texts(deck, n)[0] for n in range(1, count + 1)]
        self.assertIn("Long list (续)", titles)
        with zipfile.ZipFile(deck) as archive:
            self.assertTrue(any(name.startswith("ppt/media/image") for name in archive.namelist()))
            first = archive.read("ppt/slides/slide1.xml").decode()
        self.assertEqual(first.count("<a:buAutoNum"), 3)
        title = ET.fromstring(first).find(f".//{P}sp").find(f".//{A}rPr")
        self.assertLess(int(title.get("sz")), 3200, "the long title is set smaller")
        pdf = LibreOffice(folder).convert([deck], "pdf")[deck]
        self.assertIsNotNone(pdf, "LibreOffice could not open the deck")
        self.assertIn("nested bullet", pdf_text(pdf))

    def test_excel_cells_are_typed_rendered_text_under_a_frozen_bold_header(self):
        sheet = openpyxl.load_workbook(folder / "mixed.xlsx")["Sheet1"]
        rows = [[cell.value for cell in row] for row in sheet.iter_rows()]
        self.assertEqual(rows[0], ["Fruit", "Count", "Share", "Since"])
        self.assertEqual(rows[1][:3], ["Apple", 3, 0.125])
        self.assertEqual(rows[2][:3], ["String | Array", 4, 0.5])
        self.assertEqual([row[3].date().isoformat() for row in rows[1:]], ["2024-03-01", "2023-12-31"])
        self.assertEqual(len(rows), 3, "the alignment row is no data")
        self.assertEqual([sheet.cell(2, c).number_format for c in (3, 4)], ["0.0%", "yyyy-mm-dd"])
        self.assertTrue(all(cell.font.b for cell in sheet[1]))
        self.assertFalse(any(cell.font.b for cell in sheet[2]))
        self.assertEqual(sheet.freeze_panes, "A2")
        self.assertEqual([sheet.cell(2, c).alignment.horizontal for c in (1, 2, 3, 4)], ["left", "right", "center", None])
        self.assertGreater(sheet.column_dimensions["A"].width, sheet.column_dimensions["B"].width)
        back, _, _ = call("office_import_excel", {"filePath": folder / "mixed.xlsx", "sheetName": None})
        self.assertEqual(back["content"], "| Fruit | Count | Share | Since |\n| --- | --- | --- | --- |\n"
                                          "| Apple | 3 | 12.5% | 2024-03-01 |\n| String \\| Array | 4 | 50% | 2023-12-31 |\n")


class Imports(unittest.TestCase):
    def test_pandoc_word_document(self):
        for include_images in (True, False):
            answer, error, _ = call("office_import_word", {"filePath": folder / "pandoc.docx",
                                                           "includeImages": include_images})
            self.assertIsNotNone(answer, error)
            self.assertEqual(answer["content"],
                             "# Title\n\nA paragraph that is long enough not to be taken for a title.\n\n"
                             "- a\n- b\n\n| h | i |\n| :--- | :--- |\n| 1 | 2 |")

    def test_pandoc_presentation(self):
        answer, error, _ = call("office_import_ppt", {"filePath": folder / "pandoc.pptx"})
        self.assertIsNotNone(answer, error)
        self.assertEqual(answer["content"], "# Slide A\n\n- x\n- y\n\n## Slide B\n\n- Text here\n\n")

    def test_libreoffice_workbook(self):
        source = converted[folder / "calc.csv"]
        self.assertIsNotNone(source, "LibreOffice did not write the workbook")
        answer, error, _ = call("office_import_excel", {"filePath": source, "sheetName": None})
        self.assertIsNotNone(answer, error)
        self.assertEqual(answer["content"], "| name | amount |\n| --- | --- |\n| alpha | 1.5 |\n| beta | -2 |\n")

    def test_failures_are_messages(self):
        missing = folder / "no such.docx"
        answer, error, _ = call("office_import_word", {"filePath": missing, "includeImages": False})
        self.assertIsNone(answer)
        self.assertTrue(error.startswith("OfficeCLI view error: "), error)
        self.assertIn(missing, error)
        answer, error, _ = call("office_import_excel", {"filePath": folder / "export.xlsx", "sheetName": "Nope"})
        self.assertIsNone(answer)
        self.assertTrue(error.startswith("OfficeCLI error: "), error)
        answer, error, _ = call("office_import_ppt", {"filePath": folder / "source.md"})
        self.assertIsNone(answer)
        self.assertTrue(error.startswith("OfficeCLI error: "), error)
        answer, error, _ = call("office_export_word", {"content": "x", "outputPath": folder / "no folder/x.docx"})
        self.assertIsNone(answer)
        self.assertTrue(error.startswith("Failed to create document: "), error)
        answer, error, _ = call("office_import_excel", {"filePath": 5})
        self.assertEqual(error, "invalid args `filePath` for command `office_import_excel`: "
                                "invalid type: integer `5`, expected a string")

    def test_health_check_finds_the_built_tool(self):
        answer, error, _ = call("office_health_check")
        self.assertEqual(answer, {"available": True, "version": "officecli 1.0.0", "error": None}, error)


if __name__ == "__main__":
    unittest.main()
