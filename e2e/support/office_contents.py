#!/usr/bin/python3
"""Prints what an Office file holds, as JSON, read by independent libraries.

    office_contents.py FILE

A .docx gives {"paragraphs": [[text, bold]...], "tables": [[[cell...]...]...]}
(python-docx; bold when every run is), a .xlsx {"sheets": {name: [[value...]...]}} (openpyxl), and a
.pptx {"slides": [[text...]...]}, the texts of each slide's runs in order,
read from the package's XML since no slide library is packaged for Debian.
The end-to-end tests check the program's exports with it.
"""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ElementTree


def word(path):
    import docx

    document = docx.Document(path)
    return {
        'paragraphs': [
            [paragraph.text, bool(paragraph.runs) and all(run.bold for run in paragraph.runs)]
            for paragraph in document.paragraphs
        ],
        'tables': [[[cell.text for cell in row.cells] for row in table.rows] for table in document.tables],
    }


def excel(path):
    import openpyxl

    workbook = openpyxl.load_workbook(path, read_only=True)
    return {
        'sheets': {
            sheet.title: [['' if value is None else str(value) for value in row] for row in sheet.iter_rows(values_only=True)]
            for sheet in workbook.worksheets
        }
    }


def slides(path):
    text = '{http://schemas.openxmlformats.org/drawingml/2006/main}t'
    with zipfile.ZipFile(path) as package:
        names = [name for name in package.namelist() if re.fullmatch(r'ppt/slides/slide\d+\.xml', name)]
        names.sort(key=lambda name: int(re.search(r'\d+', name.rsplit('/', 1)[1]).group()))
        return {'slides': [[node.text or '' for node in ElementTree.fromstring(package.read(name)).iter(text)] for name in names]}


readers = {'.docx': word, '.xlsx': excel, '.pptx': slides}
path = sys.argv[1]
print(json.dumps(readers[path[path.rfind('.'):].lower()](path), ensure_ascii=False))
