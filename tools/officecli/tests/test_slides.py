"""Presentations written by officecli, checked in their XML and through
LibreOffice; presentations of other producers read by officecli."""

import subprocess
import unittest
import xml.etree.ElementTree as ET

from officecli_testing import Folder, LibreOffice, get, part, pdf_text, run

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"

THEME = {"dk1": "1A1A2E", "dk2": "2D2D44", "lt1": "FFFFFF", "lt2": "F0F0F5", "accent1": "4472C4",
         "accent2": "ED7D31", "accent3": "A5A5A5", "accent4": "225A8F", "accent5": "2E7D32", "accent6": "E74C3C"}

SUBTITLE = ["text=First line\\nSecond line", "x=5cm", "y=10cm", "width=16cm", "height=4cm", "font=Microsoft YaHei",
            "size=16pt", "color=CCCCCC", "align=center"]
BULLETS = ["text=one\\ntwo with C:\\\\dir", "x=2cm", "y=3.5cm", "width=22cm", "height=2.2cm", "font=Microsoft YaHei",
           "size=14pt", "color=333333", "list=dash", "lineSpacing=140%", "valign=top", "margin=4pt,12pt,4pt,4pt"]
TABLE = ['data=Name,Note;alpha,"with, comma";"say ""hi""",x;short', "x=1.5cm", "y=3.5cm", "width=23cm",
         "height=4.6cm"]
CODE = ["text=int main() {\\n  return 0;\\n}", "x=2cm", "y=3.5cm", "width=22cm", "height=2.25cm", "font=Consolas",
        "size=10pt", "color=E0E0E0", "fill=2D2D2D", "margin=8pt"]

folder = None
pdf = None


def props(values):
    return [arg for value in values for arg in ("--prop", value)]


def setUpModule():
    global folder, pdf
    folder = Folder()
    deck = folder / "deck.pptx"
    run("create", deck)
    run("set", deck, "/theme", *props(f"{k}={v}" for k, v in THEME.items()))
    run("add", deck, "/", "--type", "slide", *props(["layout=title", 'title=The \\"Deck\\"', "background=1A1A2E"]))
    run("add", deck, "/slide[1]", "--type", "shape", *props(SUBTITLE))
    run("add", deck, "/", "--type", "slide", *props(["layout=titleOnly", "title=Content", "background=FFFFFF"]))
    run("add", deck, "/slide[2]", "--type", "shape", *props(BULLETS))
    run("add", deck, "/slide[2]", "--type", "table", *props(TABLE))
    run("add", deck, "/", "--type", "slide", *props(["layout=titleOnly", "title=Code", "background=FFFFFF"]))
    run("add", deck, "/slide[3]", "--type", "shape", *props(CODE))
    run("create", folder / "empty.pptx")
    converted = LibreOffice(folder).convert([deck, folder / "empty.pptx"], "pdf")
    pdf = converted


def tearDownModule():
    folder.remove()


def slide(n):
    return slide_of(folder / "deck.pptx", n)


def slide_of(deck, n):
    return ET.fromstring(part(deck, f"ppt/slides/slide{n}.xml"))


def shapes(root):
    return root.findall(f"{P}cSld/{P}spTree/{P}sp")


def paragraphs(shape):
    return ["".join(t.text or "" for t in p.iter(f"{A}t")) for p in shape.iter(f"{A}p")]


def tiny_png(width, height):
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + b"\x20\x40\x80" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class ListsTitlesAndPictures(unittest.TestCase):
    """Numbered and nested paragraphs, emphasis, a fitted title, aligned
    tables with row heights and an embedded picture."""

    @classmethod
    def setUpClass(cls):
        cls.deck = folder / "lists.pptx"
        with open(folder / "pic.png", "wb") as f:
            f.write(tiny_png(8, 4))
        run("create", cls.deck)
        run("add", cls.deck, "/", "--type", "slide", *props(["title=A long title", "titleSize=20pt"]))
        run("add", cls.deck, "/slide[1]", "--type", "shape",
            *props(["text=three\\ninner\\nfour", "list=number,bullet,number", "levels=0,1,0", "numbers=3,,4",
                    "italic=true", "bold=true"]))
        run("add", cls.deck, "/slide[1]", "--type", "table",
            *props(["data=a,b;1,2", "align=left,right", "size=10pt", "rowHeights=1cm,2cm"]))
        run("add", cls.deck, "/slide[1]", "--type", "picture",
            *props([f"path={folder / 'pic.png'}", "x=1cm", "y=10cm", "width=4cm", "height=2cm", "description=a pic"]))

    def test_list_paragraphs_carry_their_number_level_and_emphasis(self):
        shape = shapes(slide_of(self.deck, 1))[1]
        self.assertEqual(paragraphs(shape), ["three", "inner", "four"])
        properties = [p.find(f"{A}pPr") for p in shape.iter(f"{A}p")]
        self.assertEqual([p.find(f"{A}buAutoNum").get("startAt") if p.find(f"{A}buAutoNum") is not None else None
                          for p in properties], ["3", None, "4"])
        self.assertEqual(properties[1].find(f"{A}buChar").get("char"), "\u2022")
        self.assertEqual([p.get("lvl") for p in properties], [None, "1", None])
        self.assertEqual([p.get("marL") for p in properties], ["285750", "571500", "285750"])
        run_props = shape.find(f".//{A}r/{A}rPr")
        self.assertEqual((run_props.get("b"), run_props.get("i")), ("1", "1"))
        self.assertIsNotNone(shape.find(f"{P}txBody/{A}bodyPr/{A}noAutofit"))

    def test_title_size_table_alignment_and_row_heights(self):
        root = slide_of(self.deck, 1)
        self.assertEqual(shapes(root)[0].find(f".//{A}r/{A}rPr").get("sz"), "2000")
        table = root.find(f"{P}cSld/{P}spTree/{P}graphicFrame")
        self.assertEqual([row.get("h") for row in table.iter(f"{A}tr")], ["360000", "720000"])
        self.assertEqual(table.find(f"{P}xfrm/{A}ext").get("cy"), "1080000")
        aligns = [cell.find(f"{A}txBody/{A}p/{A}pPr").get("algn") for cell in table.iter(f"{A}tc")]
        self.assertEqual(aligns, ["l", "r", "l", "r"])
        self.assertEqual({r.get("sz") for r in table.iter(f"{A}rPr")}, {"1000"})

    def test_pictures_are_embedded_with_their_description(self):
        picture = slide_of(self.deck, 1).find(f"{P}cSld/{P}spTree/{P}pic")
        self.assertEqual(picture.find(f"{P}nvPicPr/{P}cNvPr").get("descr"), "a pic")
        embed = picture.find(f"{P}blipFill/{A}blip").get(f"{R}embed")
        rels = ET.fromstring(part(self.deck, "ppt/slides/_rels/slide1.xml.rels"))
        target = [r.get("Target") for r in rels if r.get("Id") == embed]
        self.assertEqual(target, ["../media/image1.png"])
        self.assertEqual(part(self.deck, "ppt/media/image1.png"), tiny_png(8, 4))
        self.assertIn('PartName="/ppt/media/image1.png" ContentType="image/png"',
                      part(self.deck, "[Content_Types].xml").decode())
        for path, message in ((folder / "missing.png", "Cannot read"), (folder / "lists.pptx", "is not a PNG")):
            with self.subTest(path=path):
                failed, _, err = run("add", self.deck, "/slide[1]", "--type", "picture", *props([f"path={path}"]),
                                     expect_ok=False)
                self.assertEqual(failed, 1)
                self.assertIn(message, err)


class WrittenPresentations(unittest.TestCase):
    def test_theme_colours_are_set(self):
        scheme = ET.fromstring(part(folder / "deck.pptx", "ppt/theme/theme1.xml")).find(f"{A}themeElements/{A}clrScheme")
        self.assertEqual({key: scheme.find(f"{A}{key}/{A}srgbClr").get("val") for key in THEME}, THEME)

    def test_slides_have_their_layout_title_and_background(self):
        for n, (placeholder, title, background) in enumerate(
                [("ctrTitle", 'The "Deck"', "1A1A2E"), ("title", "Content", "FFFFFF"), ("title", "Code", "FFFFFF")], 1):
            with self.subTest(slide=n):
                root = slide(n)
                self.assertEqual(root.find(f"{P}cSld/{P}bg/{P}bgPr/{A}solidFill/{A}srgbClr").get("val"), background)
                title_shape = shapes(root)[0]
                self.assertEqual(title_shape.find(f"{P}nvSpPr/{P}nvPr/{P}ph").get("type"), placeholder)
                self.assertEqual(paragraphs(title_shape), [title])

    def test_shapes_carry_position_font_colour_and_paragraph_settings(self):
        subtitle = shapes(slide(1))[1]
        self.assertEqual(dict(subtitle.find(f"{P}spPr/{A}xfrm/{A}off").attrib), {"x": "1800000", "y": "3600000"})
        self.assertEqual(dict(subtitle.find(f"{P}spPr/{A}xfrm/{A}ext").attrib), {"cx": "5760000", "cy": "1440000"})
        self.assertEqual(paragraphs(subtitle), ["First line", "Second line"])
        for paragraph in subtitle.iter(f"{A}p"):
            self.assertEqual(paragraph.find(f"{A}pPr").get("algn"), "ctr")
        run_props = subtitle.find(f".//{A}r/{A}rPr")
        self.assertEqual(run_props.get("sz"), "1600")
        self.assertEqual(run_props.find(f"{A}solidFill/{A}srgbClr").get("val"), "CCCCCC")
        self.assertEqual(run_props.find(f"{A}latin").get("typeface"), "Microsoft YaHei")

        bullets = shapes(slide(2))[1]
        self.assertEqual(paragraphs(bullets), ["one", "two with C:\\dir"])
        body = bullets.find(f"{P}txBody/{A}bodyPr")
        self.assertEqual((body.get("tIns"), body.get("rIns"), body.get("bIns"), body.get("lIns"), body.get("anchor")),
                         ("50800", "152400", "50800", "50800", "t"))
        for paragraph in bullets.iter(f"{A}p"):
            properties = paragraph.find(f"{A}pPr")
            self.assertEqual(properties.find(f"{A}buChar").get("char"), "\u2013")
            self.assertEqual(properties.find(f"{A}lnSpc/{A}spcPct").get("val"), "140000")

        code = shapes(slide(3))[1]
        self.assertEqual(paragraphs(code), ["int main() {", "  return 0;", "}"])
        self.assertEqual(code.find(f"{P}spPr/{A}solidFill/{A}srgbClr").get("val"), "2D2D2D")
        self.assertEqual({code.find(f"{P}txBody/{A}bodyPr").get(k) for k in ("lIns", "tIns", "rIns", "bIns")},
                         {"101600"})

    def test_table_cells_come_from_quoted_data(self):
        frame = slide(2).find(f"{P}cSld/{P}spTree/{P}graphicFrame")
        self.assertEqual(dict(frame.find(f"{P}xfrm/{A}off").attrib), {"x": "540000", "y": "1260000"})
        rows = [["".join(t.text or "" for t in cell.iter(f"{A}t")) for cell in row.findall(f"{A}tc")]
                for row in frame.iter(f"{A}tr")]
        self.assertEqual(rows, [["Name", "Note"], ["alpha", "with, comma"], ['say "hi"', "x"], ["short", ""]])
        self.assertEqual(len(frame.findall(f".//{A}gridCol")), 2)

    def test_shape_ids_are_unique_on_each_slide(self):
        for n in (1, 2, 3):
            ids = [e.get("id") for e in slide(n).iter(f"{P}cNvPr")]
            self.assertEqual(len(ids), len(set(ids)), f"slide {n}: {ids}")

    def test_libreoffice_opens_the_presentations_and_shows_their_text(self):
        self.assertIsNotNone(pdf[folder / "empty.pptx"], "LibreOffice could not open empty.pptx")
        self.assertIsNotNone(pdf[folder / "deck.pptx"], "LibreOffice could not open deck.pptx")
        text = pdf_text(pdf[folder / "deck.pptx"])
        for expected in ['The "Deck"', "First line", "Second line", "Content", "two with C:\\dir", "with, comma",
                         'say "hi"', "return 0;"]:
            self.assertIn(expected, text)
        pages = subprocess.run(["pdfinfo", pdf[folder / "deck.pptx"]], capture_output=True, text=True).stdout
        self.assertRegex(pages, r"Pages:\s+3\b")

    def test_get_lists_titles_and_texts_of_each_slide(self):
        self.assertEqual(get(folder / "deck.pptx"), {"slides": [
            {"title": 'The "Deck"', "content": ["First line", "Second line"]},
            {"title": "Content", "content": ["one", "two with C:\\dir", "Name | Note", "alpha | with, comma",
                                             'say "hi" | x', "short | "]},
            {"title": "Code", "content": ["int main() {", "  return 0;", "}"]},
        ]})
        self.assertEqual(get(folder / "empty.pptx"), {"slides": []})

    def test_refusals_leave_the_presentation_as_it_was(self):
        path = folder / "refusals.pptx"
        run("create", path)
        run("add", path, "/", "--type", "slide", "--prop", "title=Only")
        with open(path, "rb") as f:
            original = f.read()
        cases = [
            (["add", path, "/slide[2]", "--type", "shape", "--prop", "text=x"], "has 1 slide(s); there is no /slide[2]"),
            (["add", path, "/slide[0]", "--type", "shape"], "/slide[N]"),
            (["add", path, "/slides", "--type", "shape"], "/slide[N]"),
            (["add", path, "/slide[1]", "--type", "chart"], "shape, table or picture"),
            (["add", path, "/", "--type", "slide", "--prop", "layout=blank"], "title or titleOnly"),
            (["add", path, "/", "--type", "slide", "--prop", "background=#FFFFFF"], "six hexadecimal digits"),
            (["add", path, "/slide[1]", "--type", "shape", "--prop", "x=2"], "a length such as 2cm"),
            (["add", path, "/slide[1]", "--type", "shape", "--prop", "size=big"], "a size"),
            (["add", path, "/slide[1]", "--type", "shape", "--prop", "align=middle"], "left, center, right"),
            (["add", path, "/slide[1]", "--type", "shape", "--prop", "margin=1pt,2pt"], "one length or four"),
            (["add", path, "/slide[1]", "--type", "table", "--prop", "data="], "needs data"),
            (["set", path, "/theme", "--prop", "accent7=FFFFFF"], "unknown property 'accent7'"),
            (["set", path, "/master", "--prop", "dk1=FFFFFF"], "/theme"),
            (["get", path, "/slide[1]", "--json"], "at /"),
        ]
        for args, message in cases:
            with self.subTest(args=args[0:1] + args[2:]):
                status, out, err = run(*args, expect_ok=False)
                self.assertEqual(status, 1)
                self.assertIn(message, err)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), original)


class OtherProducers(unittest.TestCase):
    def test_pandoc_presentation(self):
        source = folder.write("slides.md", "# Slide A\n\n- x\n- y\n\n# Slide B\n\nText here\n\n"
                                           "| h | i |\n|---|---|\n| 1 | 2 |\n")
        subprocess.run(["pandoc", source, "-o", folder / "pandoc.pptx"], check=True)
        self.assertEqual(get(folder / "pandoc.pptx"), {"slides": [
            {"title": "Slide A", "content": ["x", "y"]},
            {"title": "Slide B", "content": ["Text here", "h | i", "1 | 2"]},
        ]})
        # Adding to another producer's deck keeps it readable.
        run("add", folder / "pandoc.pptx", "/", "--type", "slide", "--prop", "title=Added")
        run("add", folder / "pandoc.pptx", "/slide[3]", "--type", "shape", "--prop", "text=new text")
        self.assertEqual(get(folder / "pandoc.pptx")["slides"][2], {"title": "Added", "content": ["new text"]})


if __name__ == "__main__":
    unittest.main()
