"""Workbooks written by officecli, read back by openpyxl and LibreOffice;
workbooks of other producers read by officecli."""

import os
import unittest

import openpyxl

from officecli_testing import Folder, LibreOffice, run, view

folder = lo = None
converted = {}

CSV = ('\ufeffname,amount,note\r\n'
       'alpha,42,"comma, inside"\r\n'
       'beta,-1.5,"say ""hi"""\r\n'
       'gamma,1e3,"two\nlines"\r\n'
       'delta,007,=SUM(A1:A2)\r\n'
       ',,\r\n'
       'zeta,1.50,\r\n')


def setUpModule():
    global folder, lo
    folder = Folder()
    lo = LibreOffice(folder)
    path = folder / "book.xlsx"
    run("create", path)
    run("import", path, "/Sheet1", folder.write("data.csv", CSV))
    run("add", path, "/", "--type", "sheet", "--prop", "name=Rows")
    # Rows arrive out of order and one is written twice; the last text wins.
    for parent, text in (("/Rows/3", "c1\\tc2"), ("/Rows/1", "h1\\th2\\th3"), ("/Rows/3", 'x\t\\"quoted\\"\t12'),
                         ("/Rows/2", "\t\tright")):
        run("add", path, parent, "--type", "row", "--prop", "text=" + text.replace("\\t", "\t"))
    run("create", folder / "empty.xlsx")
    folder.write("calc.csv", "name,amount,when\nalpha,1.5,2024-03-15\nbeta,-2,2024-12-31\n")
    converted.update(lo.convert([folder / "calc.csv"], "xlsx"))
    converted.update(lo.convert([folder / "book.xlsx", folder / "empty.xlsx"], "csv"))


def tearDownModule():
    folder.remove()


class WrittenWorkbooks(unittest.TestCase):
    def test_openpyxl_reads_imported_cells_with_numbers_as_numbers(self):
        sheet = openpyxl.load_workbook(folder / "book.xlsx")["Sheet1"]
        self.assertEqual([list(row) for row in sheet.iter_rows(values_only=True)], [
            ["name", "amount", "note"],
            ["alpha", 42, "comma, inside"],
            ["beta", -1.5, 'say "hi"'],
            ["gamma", 1000, "two\nlines"],
            ["delta", "007", "=SUM(A1:A2)"],
            [None, None, None],
            ["zeta", 1.5, None],
        ])
        self.assertEqual(sheet["C5"].data_type, "s", "a text starting with = must not become a formula")

    def test_openpyxl_reads_rows_added_one_by_one(self):
        workbook = openpyxl.load_workbook(folder / "book.xlsx")
        self.assertEqual(workbook.sheetnames, ["Sheet1", "Rows"])
        self.assertEqual([list(row) for row in workbook["Rows"].iter_rows(values_only=True)], [
            ["h1", "h2", "h3"],
            [None, None, "right"],
            ["x", '"quoted"', 12],
        ])

    def test_libreoffice_opens_the_workbooks(self):
        self.assertIsNotNone(converted[folder / "empty.xlsx"], "LibreOffice could not open empty.xlsx")
        text = converted[folder / "book.xlsx"]
        self.assertIsNotNone(text, "LibreOffice could not open book.xlsx")
        with open(text, encoding="utf-8") as f:
            content = f.read()
        for expected in ['alpha,42,"comma, inside"', 'beta,-1.5,"say ""hi"""', "delta,007,=SUM(A1:A2)", "zeta,1.5,"]:
            self.assertIn(expected, content)

    def test_view_gives_the_used_range_as_texts_as_written(self):
        self.assertEqual(view(folder / "book.xlsx"), {"sheet": "Sheet1", "blocks": [{"type": "table", "rows": [
            ["name", "amount", "note"],
            ["alpha", "42", "comma, inside"],
            ["beta", "-1.5", 'say "hi"'],
            ["gamma", "1e3", "two\nlines"],
            ["delta", "007", "=SUM(A1:A2)"],
            ["", "", ""],
            ["zeta", "1.50", ""],
        ]}]})
        self.assertEqual(view(folder / "book.xlsx", "--sheet", "rows")["blocks"][0]["rows"][1], ["", "", "right"])
        self.assertEqual(view(folder / "empty.xlsx"), {"sheet": "Sheet1", "blocks": []})

    def test_import_replaces_what_the_sheet_held(self):
        path = folder / "again.xlsx"
        run("create", path)
        run("import", path, "/Sheet1", folder.write("first.csv", "a,b,c\n1,2,3\n4,5,6\n"))
        run("import", path, "/Sheet1", folder.write("second.csv", "z\n"))
        self.assertEqual(view(path)["blocks"][0]["rows"], [["z"]])
        self.assertEqual(openpyxl.load_workbook(path)["Sheet1"].max_row, 1)

    def test_refusals_leave_the_workbook_as_it_was(self):
        path = folder / "refusals.xlsx"
        run("create", path)
        with open(path, "rb") as f:
            original = f.read()
        cases = [
            (["add", path, "/", "--type", "sheet", "--prop", "name=Sheet1"], "Sheet 'Sheet1' already exists"),
            (["add", path, "/", "--type", "sheet", "--prop", "name=SHEET1"], "already exists"),
            (["add", path, "/", "--type", "sheet", "--prop", "name="], "needs a name"),
            (["add", path, "/", "--type", "sheet", "--prop", "name=a/b"], "characters"),
            (["add", path, "/", "--type", "sheet", "--prop", "name=" + "x" * 32], "31 characters"),
            (["add", path, "/", "--type", "row"], "type sheet"),
            (["add", path, "/Sheet1/0", "--type", "row", "--prop", "text=a"], "ROW from 1"),
            (["add", path, "/Sheet1/x", "--type", "row", "--prop", "text=a"], "ROW from 1"),
            (["add", path, "/Missing/1", "--type", "row", "--prop", "text=a"], "Sheet 'Missing' not found"),
            (["import", path, "/Sheet1", folder / "no-such.csv"], "Cannot read"),
            (["import", path, "/Nope", folder.write("ok.csv", "1\n")], "(its sheets: 'Sheet1')"),
            (["import", path, "Sheet1", folder / "ok.csv"], "sheet path"),
            (["view", path, "text", "--json", "--sheet", "Nope"], "Sheet 'Nope' not found"),
        ]
        for args, message in cases:
            with self.subTest(args=args[0:1] + args[2:]):
                status, out, err = run(*args, expect_ok=False)
                self.assertEqual(status, 1)
                self.assertIn(message, err)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), original)


class ImportedTables(unittest.TestCase):
    """A CSV imported as a document's table: typed cells under a bold, frozen header, fitted and aligned columns."""

    @classmethod
    def setUpClass(cls):
        cls.path = folder / "table.xlsx"
        run("create", cls.path)
        csv = folder.write("table.csv", "Name,Share,Since,Code\n苹果和香蕉,12.5%,2024-03-01,String | Array\n"
                                        "b,-3%,2024-02-30,007\nc,0.25%,1900-03-01,\n")
        run("import", cls.path, "/Sheet1", csv, "--prop", "table=true", "--prop", "align=left,right,center,")

    def test_cells_are_typed_and_the_header_bold_and_frozen(self):
        sheet = openpyxl.load_workbook(self.path)["Sheet1"]
        values = [[cell.value for cell in row] for row in sheet.iter_rows()]
        self.assertEqual([row[:2] for row in values], [["Name", "Share"], ["苹果和香蕉", 0.125], ["b", -0.03], ["c", 0.0025]])
        self.assertEqual([values[1][2].date().isoformat(), values[2][2], values[3][2].date().isoformat()],
                         ["2024-03-01", "2024-02-30", "1900-03-01"])
        self.assertEqual([values[1][3], values[2][3]], ["String | Array", "007"])
        self.assertEqual([sheet.cell(r, 2).number_format for r in (2, 3, 4)], ["0.0%", "0%", "0.00%"])
        self.assertEqual(sheet.cell(2, 3).number_format, "yyyy-mm-dd")
        self.assertEqual([cell.font.b for cell in sheet[1]], [True] * 4)
        self.assertEqual([cell.font.b for cell in sheet[2]], [False] * 4)
        self.assertEqual(sheet.freeze_panes, "A2")
        self.assertEqual([sheet.cell(2, c).alignment.horizontal for c in range(1, 5)], ["left", "right", "center", None])
        widths = {key: dimension.width for key, dimension in sheet.column_dimensions.items()}
        self.assertEqual(widths["A"], 13)  # five wide characters and the margin
        self.assertEqual(widths["B"], 8)

    def test_view_shows_the_cells_as_written(self):
        self.assertEqual(view(self.path)["blocks"][0]["rows"], [
            ["Name", "Share", "Since", "Code"], ["苹果和香蕉", "12.5%", "2024-03-01", "String | Array"],
            ["b", "-3%", "2024-02-30", "007"], ["c", "0.25%", "1900-03-01", ""]])

    def test_table_properties_are_checked(self):
        for extra, message in ((["--prop", "align=left"], "applies with table=true only"),
                               (["--prop", "table=true", "--prop", "align=middle"], "needs left, center or right"),
                               (["--prop", "sheet=x"], "unknown property 'sheet'")):
            with self.subTest(extra=extra):
                failed, _, err = run("import", self.path, "/Sheet1", folder / "table.csv", *extra, expect_ok=False)
                self.assertEqual(failed, 1)
                self.assertIn(message, err)


class OtherProducers(unittest.TestCase):
    def test_libreoffice_workbook_with_numbers_and_dates(self):
        source = converted[folder / "calc.csv"]
        self.assertIsNotNone(source, "LibreOffice did not write the .xlsx fixture")
        self.assertEqual(view(source), {"sheet": "calc", "blocks": [{"type": "table", "rows": [
            ["name", "amount", "when"], ["alpha", "1.5", "2024-03-15"], ["beta", "-2", "2024-12-31"]]}]})

    def test_openpyxl_workbook_with_shared_strings_offset_range_and_several_sheets(self):
        path = folder / "openpyxl.xlsx"
        workbook = openpyxl.Workbook()
        first = workbook.active
        first.title = "Intro"
        first["A1"] = "ignored"
        data = workbook.create_sheet("Data")
        data["B2"], data["D2"], data["C3"], data["B4"] = "left", 0.1 + 0.2, True, 12345678901234567890
        workbook.save(path)
        self.assertEqual(view(path, "--sheet", "Data"), {"sheet": "Data", "blocks": [{"type": "table", "rows": [
            ["left", "", "0.3"], ["", "TRUE", ""], ["1.23456789012346e+19", "", ""]]}]})
        self.assertEqual(view(path)["sheet"], "Intro")


if __name__ == "__main__":
    unittest.main()
