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
        paragraphs = docx.Document(folder / "export.docx").paragraphs
        texts = [p.text for p in paragraphs]
        # Backslashes stay as written: neither "\\t" nor "\\n" is taken for a control character.
        self.assertEqual(texts[:8], ['Quarterly "Report"', " ", 'Sales grew in every region, and the team said "thanks".',
                                     "• first point", "• second point with C:\\temp\\new", "numbered step",
                                     "| a quoted line", 'printf("a\\n");'])
        self.assertTrue(all(run.bold for run in paragraphs[0].runs))
        self.assertTrue(all(run.italic for run in paragraphs[6].runs))
        self.assertIn("| 南方 | 007 | x;y |", texts)
        self.assertEqual(len(paragraphs), 22)
        self.assertEqual([e["payload"]["current"] for e in events], [1, 11, 21, 22])
        self.assertEqual({e["event"] for e in events}, {"office-export-progress"})

    def test_powerpoint_slides_shapes_and_text(self):
        answer, events = results["ppt"]
        self.assertEqual(answer["content"], folder / "export.pptx")
        self.assertEqual([e["payload"] for e in events], [
            {"current": 1, "total": 3, "progress": 33, "exportType": "ppt"},
            {"current": 3, "total": 3, "progress": 100, "exportType": "ppt"}])
        # A title slide shows its first three lines as they are.
        self.assertEqual(slide_texts(folder / "export.pptx", 1), [
            'Quarterly "Report"', 'Sales grew in every region, and the team said "thanks".', "- first point",
            "* second point with C:\\temp\\new"])
        self.assertEqual(slide_texts(folder / "export.pptx", 2)[0], "Figures")
        # Code keeps its backslashes ("\n" in it is not a line break); lines come trimmed.
        self.assertEqual(slide_texts(folder / "export.pptx", 3),
                         ["代码", "int main() {", "return 0; // \\n stays", "}", "Second", "table"])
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
        self.assertTrue(word["content"].startswith('Quarterly "Report"\n==================\n\n'), word["content"])
        self.assertIn("- first point", word["content"])
        excel, _, _ = call("office_import_excel", {"filePath": folder / "export.xlsx", "sheetName": "Sheet2"})
        self.assertEqual(excel["content"], "| Second |\n| --- |\n| table |\n")
        ppt, _, _ = call("office_import_ppt", {"filePath": folder / "export.pptx"})
        self.assertTrue(ppt["content"].startswith('# Quarterly "Report"\n\n- Sales grew'), ppt["content"])
        self.assertIn("## 代码\n\n- int main() {\n", ppt["content"])


class Imports(unittest.TestCase):
    def test_pandoc_word_document(self):
        for include_images in (True, False):
            answer, error, _ = call("office_import_word", {"filePath": folder / "pandoc.docx",
                                                           "includeImages": include_images})
            self.assertIsNotNone(answer, error)
            self.assertEqual(answer["content"],
                             "# Title\n\nA paragraph that is long enough not to be taken for a title.\n\n"
                             "- a\n\n- b\n\n| h | i |\n| --- | --- |\n| 1 | 2 |\n")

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
